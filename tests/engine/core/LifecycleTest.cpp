#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::GameObject;
using engine::LogLevel;
using engine::Scene;

std::vector<std::string>* journal = nullptr;

// Writes every lifecycle call into the journal as "<name>.<Hook>".
class Recorder : public Component {
 public:
  std::string label = "r";

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnGUI() override { Note("OnGUI"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) {
    if (journal) journal->push_back(label + "." + hook);
  }
};

class LifecycleTest : public testsupport::HeadlessFixture {
 protected:
  LifecycleTest() { journal = &calls; }
  ~LifecycleTest() override { journal = nullptr; }

  Recorder& Add(GameObject& object, std::string label) {
    auto& r = object.AddComponent<Recorder>();
    r.label = std::move(label);
    return r;
  }

  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  std::vector<std::string> calls;
};

TEST_F(LifecycleTest, FirstFramesRunInTheEngineOrder) {
  // 1/60 s frames and 0.02 s physics steps: frame 1 has no step, frame 2 has one.
  BuildScene([&](Engine& e, Scene&) { Add(e.CreateObject("a"), "a"); });
  // Awake and OnEnable wait until the scene builder has returned, then run at once.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

  RunFrames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.OnGUI",
                                              "a.OnGUI"}));
  RunFrames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate",
                                              "a.OnGUI", "a.OnGUI"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
  BuildScene([&](Engine& e, Scene&) { Add(e.CreateObject("a"), "a"); });
  auto fixedSteps = [&] {
    auto taken = Take();
    return std::count(taken.begin(), taken.end(), "a.FixedUpdate");
  };
  Take();
  RunFrames(60);  // one second of frames: 50 steps of 0.02 s
  EXPECT_EQ(fixedSteps(), 50);
  engine().SetTimeScale(0);
  RunFrames(60);
  EXPECT_EQ(fixedSteps(), 0);
  EXPECT_EQ(engine().time().deltaTime, 0.0f);
  engine().SetTimeScale(2);
  RunFrames(30);  // half a second of frames, one second of game time
  EXPECT_EQ(fixedSteps(), 50);
}

TEST_F(LifecycleTest, DeactivationAndActivationCascadeOnce) {
  GameObject* panel = nullptr;
  GameObject* child = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    panel = &e.CreateObject("panel");
    child = &e.CreateObject("child", panel->transform());
    Add(*panel, "p");
    Add(*child, "c");
  });
  RunFrames(1);
  Take();

  panel->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));

  panel->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
  // Shown again while visible: not activated again.
  panel->SetActive(true);
  EXPECT_TRUE(Take().empty());
  RunFrames(1);
  // Start ran once, in the first frame; it is not repeated after a re-activation.
  auto frame = Take();
  EXPECT_EQ(std::count(frame.begin(), frame.end(), "p.Start"), 0);
}

TEST_F(LifecycleTest, HiddenObjectWakesWhenFirstShown) {
  GameObject* hidden = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    hidden = &e.CreateObject("hidden");
    Add(*hidden, "h");
    hidden->SetActive(false);
  });
  RunFrames(2);
  EXPECT_TRUE(Take().empty());
  hidden->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
  RunFrames(1);
  EXPECT_EQ(Take().front(), "h.Start");
}

TEST_F(LifecycleTest, EnabledSwitchTogglesCallbacks) {
  Recorder* r = nullptr;
  BuildScene([&](Engine& e, Scene&) { r = &Add(e.CreateObject("a"), "a"); });
  RunFrames(1);
  Take();
  r->SetEnabled(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnDisable"}));
  RunFrames(3);
  EXPECT_TRUE(Take().empty());
  r->SetEnabled(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnEnable"}));
}

// In its Update, switches the other components off and on again.
class Switcher : public Component {
 public:
  std::vector<Component*> off, onAgain;

 protected:
  void Update() override {
    for (Component* c : off) c->SetEnabled(false);
    for (Component* c : onAgain) c->SetEnabled(true);
    off.clear();
    onAgain.clear();
  }
};

TEST_F(LifecycleTest, SwitchingOffDuringAPassTakesEffectAtOnceAndOnAgainFromTheNextPass) {
  Recorder *before = nullptr, *after = nullptr, *flipped = nullptr;
  Switcher* switcher = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    GameObject& a = e.CreateObject("a");
    before = &Add(a, "before");
    switcher = &a.AddComponent<Switcher>();
    after = &Add(a, "after");
    flipped = &Add(a, "flipped");
  });
  RunFrames(1);
  Take();
  // "after" goes off for good; "flipped" goes off and on within the same Update.
  switcher->off = {after, flipped};
  switcher->onAgain = {flipped};
  RunFrames(1);
  std::vector<std::string> seen = Take();
  auto count = [&](const char* call) { return std::count(seen.begin(), seen.end(), call); };
  EXPECT_EQ(count("before.Update"), 1);
  EXPECT_EQ(count("after.Update"), 0);
  EXPECT_EQ(count("after.LateUpdate"), 0);
  EXPECT_EQ(count("flipped.Update"), 0);  // back on: joins the loop after this pass
  EXPECT_EQ(count("flipped.LateUpdate"), 1);
  // Later frames run the remaining ones in their new order, each hook once.
  RunFrames(2);
  seen = Take();
  EXPECT_EQ(count("before.Update"), 2);
  EXPECT_EQ(count("flipped.Update"), 2);
  EXPECT_EQ(count("after.Update"), 0);
  after->SetEnabled(true);
  RunFrames(1);
  seen = Take();
  const std::vector<std::string> updates = [&] {
    std::vector<std::string> out;
    for (const std::string& call : seen)
      if (call.ends_with(".Update")) out.push_back(call);
    return out;
  }();
  EXPECT_EQ(updates, (std::vector<std::string>{"before.Update", "flipped.Update", "after.Update"}));
}

TEST_F(LifecycleTest, DisabledBeforeStartStartsWhenEnabled) {
  Recorder* r = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    r = &Add(e.CreateObject("a"), "a");
    r->SetEnabled(false);
  });
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake"}));
  RunFrames(1);
  EXPECT_TRUE(Take().empty());
  r->SetEnabled(true);
  RunFrames(1);
  auto taken = Take();
  ASSERT_GE(taken.size(), 2u);
  EXPECT_EQ(taken[0], "a.OnEnable");
  EXPECT_EQ(taken[1], "a.Start");
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrame) {
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    parent = &e.CreateObject("parent");
    child = &e.CreateObject("child", parent->transform());
    Add(*child, "c");
  });
  RunFrames(1);
  engine::Ref<GameObject> childRef(child);
  engine::Ref<Recorder> recorderRef(child->GetComponent<Recorder>());
  Take();

  engine().Destroy(*child);
  // Still there, still in the parent's list, until the frame ends.
  EXPECT_TRUE(childRef);
  EXPECT_EQ(parent->transform().childCount(), 1);
  RunFrames(1);
  auto taken = Take();
  ASSERT_GE(taken.size(), 2u);
  EXPECT_EQ(taken[taken.size() - 2], "c.OnDisable");
  EXPECT_EQ(taken.back(), "c.OnDestroy");
  EXPECT_TRUE(childRef == nullptr);
  EXPECT_TRUE(recorderRef == nullptr);
  EXPECT_EQ(parent->transform().childCount(), 0);
}

TEST_F(LifecycleTest, DelayedDestructionUsesScaledSeconds) {
  GameObject* object = nullptr;
  BuildScene([&](Engine& e, Scene&) { object = &e.CreateObject("o"); });
  engine::Ref<GameObject> ref(object);
  engine().Destroy(*object, 0.5f);
  RunFrames(29);
  EXPECT_TRUE(ref);
  RunFrames(2);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, OnDestroyOnlyForComponentsThatWoke) {
  GameObject* hidden = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    hidden = &e.CreateObject("hidden");
    Add(*hidden, "h");
    hidden->SetActive(false);
  });
  engine().Destroy(*hidden);
  RunFrames(1);
  EXPECT_TRUE(Take().empty());
}

// Throws from Update through a null link; the loop must report it and keep running others.
class NullUser : public Component {
 public:
  engine::Ref<GameObject> target;
  int updates = 0;

 protected:
  void Update() override {
    ++updates;
    target->SetActive(false);
  }
};

TEST_F(LifecycleTest, NullLinkIsReportedAndTheLoopCarriesOn) {
  NullUser* user = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    user = &e.CreateObject("user").AddComponent<NullUser>();
    Add(e.CreateObject("other"), "o");
  });
  RunFrames(3);
  EXPECT_EQ(user->updates, 3);
  auto frames = Take();
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "o.Update"), 3);
  auto errors = log().Lines(LogLevel::Exception);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].message.find("NullReferenceError"), std::string::npos);
  EXPECT_NE(errors[0].message.find("NullUser"), std::string::npos);
  EXPECT_NE(errors[0].message.find("'user'"), std::string::npos);
  EXPECT_NE(errors[0].message.find("Update"), std::string::npos);
}

TEST_F(LifecycleTest, LinkToDestroyedObjectReadsNullAndThrowsOnUse) {
  NullUser* user = nullptr;
  GameObject* target = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    target = &e.CreateObject("target");
    user = &e.CreateObject("user").AddComponent<NullUser>();
    user->target = target;
  });
  EXPECT_TRUE(user->target != nullptr);
  engine().Destroy(*target);
  user->SetEnabled(false);
  RunFrames(1);
  EXPECT_TRUE(user->target == nullptr);
  EXPECT_FALSE(user->target);
  EXPECT_THROW(user->target->name, engine::NullReferenceError);
  // A new object taking the freed handle slot does not revive the old link.
  GameObject& fresh = engine().CreateObject("fresh");
  EXPECT_TRUE(user->target == nullptr);
  EXPECT_NE(user->target.Get(), &fresh);
}

// The loop stops calling a frame hook a type leaves empty; a hook a type has, or inherits, keeps
// running whatever other components of other types do.
class OnlyLate : public Component {
 public:
  int late = 0;

 protected:
  void LateUpdate() override { ++late; }
};
class InheritsRecorder : public Recorder {};

TEST_F(LifecycleTest, HooksATypeHasRunEveryFrameAndEmptyOnesAreSkippedHarmlessly) {
  OnlyLate* only = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    GameObject& a = e.CreateObject("a");
    only = &a.AddComponent<OnlyLate>();
    a.AddComponent<InheritsRecorder>().label = "inherited";
  });
  RunFrames(1);
  Take();
  RunFrames(3);
  const std::vector<std::string> seen = Take();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "inherited.Update"), 3);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "inherited.LateUpdate"), 3);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "inherited.OnGUI"), 6);  // layout and repaint
  EXPECT_EQ(only->late, 4);
  // A new component of a type whose empty hooks were skipped still gets the one it has.
  OnlyLate& later = only->gameObject().AddComponent<OnlyLate>();
  RunFrames(2);
  EXPECT_EQ(later.late, 2);
  EXPECT_EQ(only->late, 6);
}

}  // namespace
