/*
 * Covers scene loads, searches for objects and components, and operations called by name. SetUp
 * registers two builders, Menu at index 0 and Game at index 1, but loads neither, so each test
 * chooses its own start. LoadSceneNow switches at once, while LoadScene only marks a load as
 * pending and the switch comes when a frame is run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::GameObject;
using engine::Scene;

class Mode : public Component {
 public:
  bool sound = true;
};

// Not derived from Component, so finding a Door through it tests searches by interface.
struct Zone {
  virtual ~Zone() = default;
  virtual void ResetZone() = 0;
};

class Door : public Component, public Zone {
 public:
  int resets = 0;
  void ResetZone() override { ++resets; }
};

class Counter : public Component {
 public:
  int hits = 0;
  int last = 0;
  std::string text;
  void Hit() { ++hits; }
  void Set(int v) { last = v; }
  void Say(const std::string& s) { text = s; }
  // These names are what SendMessage and Invoke look up; the three entries cover no argument, a
  // number and a text.
  void Operations(engine::OperationTable& ops) override {
    ops.Add("Hit", &Counter::Hit);
    ops.Add("Set", &Counter::Set);
    ops.Add("Say", &Counter::Say);
  }
};

class SceneTest : public testsupport::HeadlessFixture {
 protected:
  void SetUp() override {
    // The builder runs on each load of Menu, not here, and counts those runs through the captured
    // fixture.
    engine().buildList().Add("Menu", [this](Engine& e, Scene&) {
      ++menuBuilds;
      GameObject& mode = e.CreateObject("mode");
      mode.AddComponent<Mode>();
      e.CreateObject("title").tag = "Title";
    });
    engine().buildList().Add("Game", [](Engine& e, Scene&) {
      e.CreateObject("field").tag = "Field";
      GameObject& door = e.CreateObject("door");
      door.AddComponent<Door>();
    });
  }
  int menuBuilds = 0;
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrame) {
  engine().LoadSceneNow(0);
  GameObject* title = engine().FindWithTag("Title");
  ASSERT_NE(title, nullptr);
  // The raw pointer is no use after the load, but this link can still be tested and must read
  // null.
  engine::Ref<GameObject> titleRef(title);
  engine().LoadScene("Game");
  EXPECT_TRUE(engine().isSceneLoadPending());
  EXPECT_EQ(engine().activeScene()->name(), "Menu");
  RunFrames(1);
  EXPECT_EQ(engine().activeScene()->name(), "Game");
  EXPECT_EQ(engine().activeScene()->buildIndex(), 1);
  EXPECT_FALSE(titleRef);
  EXPECT_NE(engine().FindWithTag("Field"), nullptr);
}

TEST_F(SceneTest, PersistentObjectsSurviveLoadsUntilReplaced) {
  engine().LoadSceneNow(0);
  Mode* first = engine().FindObjectOfType<Mode>();
  ASSERT_NE(first, nullptr);
  first->sound = false;
  engine().DontDestroyOnLoad(first->gameObject());
  engine().LoadScene(1);
  RunFrames(1);
  // Kept, and found by the searches in the persistent scene.
  EXPECT_EQ(engine().FindObjectOfType<Mode>(), first);
  EXPECT_EQ(&first->gameObject().scene(), engine().persistentScene());
  engine().LoadScene(0);
  RunFrames(1);
  // The menu made a fresh one beside the kept one.
  EXPECT_EQ(engine().FindObjectsOfType<Mode>().size(), 2u);
  // One build from LoadSceneNow(0) and one from LoadScene(0); loading Game adds none.
  EXPECT_EQ(menuBuilds, 2);
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithAnError) {
  // Only indices 0 and 1 exist. Each refused call logs one error, by index and by name alike.
  engine().LoadScene(5);
  engine().LoadScene("Nowhere");
  EXPECT_FALSE(engine().isSceneLoadPending());
  EXPECT_EQ(log().Count(engine::LogLevel::Error, "not in the build list"), 2);
}

TEST_F(SceneTest, SearchesSkipInactiveObjectsAndFindInterfaces) {
  engine().LoadSceneNow(1);
  Door* door = engine().FindObjectOfType<Door>();
  ASSERT_NE(door, nullptr);
  Zone* zone = engine().FindObjectOfType<Zone>();
  // The comparison converts door to its Zone base first, as the two pointers may hold different
  // addresses.
  EXPECT_EQ(zone, door);
  EXPECT_EQ(door->gameObject().GetComponent<Zone>(), door);
  door->gameObject().SetActive(false);
  EXPECT_EQ(engine().FindObjectOfType<Zone>(), nullptr);
  EXPECT_EQ(engine().Find("door"), nullptr);
  engine().FindWithTag("Field")->SetActive(false);
  EXPECT_EQ(engine().FindWithTag("Field"), nullptr);
}

TEST_F(SceneTest, NamedOperationsAndDelayedCalls) {
  Counter* counter = nullptr;
  BuildScene([&](Engine& e, Scene&) { counter = &e.CreateObject("c").AddComponent<Counter>(); });
  // The result counts the calls made: one for the single Counter, none for an unknown name.
  EXPECT_EQ(counter->gameObject().SendMessage("Set", 4), 1);
  EXPECT_EQ(counter->gameObject().SendMessage("Say", "hi"), 1);
  EXPECT_EQ(counter->gameObject().SendMessage("Missing"), 0);
  EXPECT_EQ(counter->last, 4);
  EXPECT_EQ(counter->text, "hi");

  counter->Invoke("Hit", 0.5f);
  counter->Invoke("Hit", 0.1f, 0.1f);  // repeating
  EXPECT_TRUE(counter->IsInvoking("Hit"));
  RunSeconds(0.35f);
  // The repeating call fires at 0.1, 0.2 and 0.3 s; the single one at 0.5 s is not due yet.
  EXPECT_EQ(counter->hits, 3);
  counter->CancelInvoke("Hit");
  EXPECT_FALSE(counter->IsInvoking("Hit"));
  RunSeconds(1);
  // Cancelling by name removed both calls, or the single one would have raised hits by now.
  EXPECT_EQ(counter->hits, 3);

  counter->Invoke("Nope", 0);
  RunFrames(2);
  EXPECT_EQ(log().Count(engine::LogLevel::Error, "no operation 'Nope'"), 1);
}

}  // namespace
