/*
 * Checks components that turn an object's life events, its place among siblings and its trigger
 * contacts into calls on other objects, and then zones and a follower that imitates a child. Most
 * event tests bind a call by name to one counting component and compare its hits after the object
 * is toggled, moved or run for some frames. Where set-up must precede an object's life events, the
 * scene is assembled inside a builder function.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/ui/PersistentCall.h"
#include "tests/support/HeadlessFixture.h"
#include "toolkit/components/BodyZone.h"
#include "toolkit/components/CallBackOnLastIndex.h"
#include "toolkit/components/DisableObjectEvents.h"
#include "toolkit/components/IPassTriggerEvent.h"
#include "toolkit/components/ObjectLifeEvents.h"
#include "toolkit/components/PassColliderEvents.h"
#include "toolkit/components/ScriptedChild.h"

namespace {

using DIvade::EventMethod;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;

// The target of the scene events: counts the calls of its one bound operation.
class Counter : public engine::Component {
 public:
  int hits = 0;
  void Hit() { ++hits; }
  // Bound calls find their target operation by this name, so it must match the string used in
  // HitCall.
  void Operations(engine::OperationTable& ops) override { ops.Add("Hit", &Counter::Hit); }
};

// Hears forwarded trigger contacts.
class TriggerListener : public engine::Component, public DIvade::IPassTriggerEvent {
 public:
  std::vector<std::string> heard;
  void OnEnterTrigger(GameObject& passObj, engine::Collider& other) override {
    heard.push_back(passObj.name + ">" + other.gameObject().name);
  }
};

class SceneEventsTest : public testsupport::HeadlessFixture {
 protected:
  // Creates the counter on first use, so it belongs to the scene in which HitCall first runs.
  Counter& counter() {
    if (!counter_) counter_ = &engine().CreateObject("Counter").AddComponent<Counter>();
    return *counter_;
  }
  engine::PersistentCall HitCall() { return engine::PersistentCall::To(counter(), "Hit"); }

  Counter* counter_ = nullptr;
};

TEST_F(SceneEventsTest, ObjectLifeEventsFiresAtItsOneChosenMoment) {
  struct Case {
    EventMethod method;
    int afterCreation;  // hits once built and run a frame
    int afterToggles;   // hits after three more hide/show cycles
  };
  const Case cases[] = {
      {EventMethod::Activated, 1, 4},
      {EventMethod::Created, 1, 1},
      {EventMethod::Started, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    // A null pointer makes the next HitCall create a new counter, so each case counts from 0.
    counter_ = nullptr;
    GameObject* object = nullptr;
    // The method and the call are set inside the builder, so they are in place before the first
    // frame. Activated then gives 1 hit plus one for each of the 3 shows, 4 in all; Created and
    // Started stay at 1.
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      object = &e.CreateObject("Events");
      auto& events = object->AddComponent<DIvade::ObjectLifeEvents>();
      events.eventMethod = c.method;
      events.objectEvent.push_back(HitCall());
    });
    RunFrames(1);
    EXPECT_EQ(counter().hits, c.afterCreation);
    for (int i = 0; i < 3; ++i) {
      object->SetActive(false);
      object->SetActive(true);
      RunFrames(1);
    }
    EXPECT_EQ(counter().hits, c.afterToggles);
  }
}

TEST_F(SceneEventsTest, ObjectLifeEventsInvokesOnlyForItsMethod) {
  // No frame runs in this test, so the hits can come only from the direct calls below.
  auto& events = engine().CreateObject("Events").AddComponent<DIvade::ObjectLifeEvents>();
  events.eventMethod = EventMethod::Started;
  events.objectEvent.push_back(HitCall());
  events.invokeEventMethod(EventMethod::Activated);
  events.invokeEventMethod(EventMethod::Created);
  EXPECT_EQ(counter().hits, 0);
  events.invokeEventMethod(EventMethod::Started);
  EXPECT_EQ(counter().hits, 1);
}

TEST_F(SceneEventsTest, ObjectLifeEventsKeepsItsObjectAcrossALoad) {
  GameObject* kept = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    kept = &e.CreateObject("Kept");
    kept->AddComponent<DIvade::ObjectLifeEvents>().DoNotDestroyOnLoad();
  });
  // A Ref turns empty when its object is destroyed, which a raw pointer could not show.
  engine::Ref<GameObject> link(kept);
  BuildScene([](engine::Engine& e, engine::Scene&) { e.CreateObject("Other"); }, "Next");
  EXPECT_TRUE(link);
}

TEST_F(SceneEventsTest, ObjectLifeEventsBoundCallsReachTheFormTheirArgumentNames) {
  struct Case {
    const char* operation;
    engine::OpArg argument;
    const char* loaded;   // the scene active afterwards
    const char* warning;  // expected once, or ""
  };
  // LoadLevel takes a text or a number, and the kind of the argument picks the form. A bool fits
  // neither, so the call is refused and Start stays active.
  const Case cases[] = {
      {"LoadLevel", engine::OpArg("Second"), "Second", ""},
      {"LoadLevel", engine::OpArg(1), "Second", ""},
      {"LoadLevelIndex", engine::OpArg(1), "Second", ""},
      {"LoadLevel", engine::OpArg(true), "Start",
       "'LoadLevel' of DIvade::ObjectLifeEvents takes a string, not a bool; the call is refused"},
      {"ActiveInEditor", engine::OpArg(), "Start", ""},
  };
  // The scenes get indexes in the order they are added: First is 0 and Second is 1, which is why
  // the number 1 loads Second.
  engine().buildList().Add("First", [](engine::Engine&, engine::Scene&) {});
  engine().buildList().Add("Second", [](engine::Engine&, engine::Scene&) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(int(c.argument.kind)));
    DIvade::ObjectLifeEvents* events = nullptr;
    BuildScene(
        [&](engine::Engine& e, engine::Scene&) {
          events = &e.CreateObject("Events").AddComponent<DIvade::ObjectLifeEvents>();
        },
        "Start");
    // A case without a warning must add no line to the log, so the count is taken just before the
    // call.
    const size_t lines = log().Lines().size();
    engine::InvokeAll(*events, {engine::PersistentCall::To(*events, c.operation, c.argument)});
    RunFrames(1);
    EXPECT_EQ(engine().activeScene()->name(), c.loaded);
    if (*c.warning) {
      EXPECT_EQ(log().Count(engine::LogLevel::Warning, c.warning), 1);
    } else {
      EXPECT_EQ(log().Lines().size(), lines) << log().Lines().back().message;
    }
  }
}

TEST_F(SceneEventsTest, DisableObjectEventsFiresOnEveryDeactivation) {
  auto& events = engine().CreateObject("Events").AddComponent<DIvade::DisableObjectEvents>();
  events.objectEvent.push_back(HitCall());
  events.gameObject().SetActive(false);
  // The object must be on again before the component is switched off, otherwise nothing would
  // change from active to inactive.
  events.gameObject().SetActive(true);
  events.SetEnabled(false);  // the component alone going off counts too
  EXPECT_EQ(counter().hits, 2);
}

TEST_F(SceneEventsTest, CallBackOnLastIndexFiresOnceEachTimeItBecomesLast) {
  GameObject& parent = engine().CreateObject("Parent");
  GameObject& watched = engine().CreateObject("Watched", parent.transform());
  engine().CreateObject("Other", parent.transform());
  auto& callback = watched.AddComponent<DIvade::CallBackOnLastIndex>();
  callback.objectEvent.push_back(HitCall());
  RunFrames(2);
  EXPECT_EQ(counter().hits, 0);
  watched.transform().SetAsLastSibling();
  RunFrames(3);
  EXPECT_EQ(counter().hits, 1);  // at the first frame there, not again while it stays
  // Leaving the last place re-arms the event. The frame between the two moves lets the component
  // see that it is no longer last.
  watched.transform().SetAsFirstSibling();
  RunFrames(1);
  watched.transform().SetAsLastSibling();
  RunFrames(1);
  EXPECT_EQ(counter().hits, 2);

  // A root object is never the last child, even as the last root.
  auto& root = engine().CreateObject("Root").AddComponent<DIvade::CallBackOnLastIndex>();
  root.objectEvent.push_back(HitCall());
  RunFrames(2);
  EXPECT_EQ(counter().hits, 2);
}

TEST_F(SceneEventsTest, PassColliderEventsForwardsTriggerEntryToListenersThatCanHear) {
  clock().SetFrameSeconds(0.02f);  // one physics step a frame
  engine().AddSystem<engine::Physics3D>();
  GameObject& zone = engine().CreateObject("Zone");
  zone.AddComponent<engine::BoxCollider>().SetTrigger(true);
  auto& pass = zone.AddComponent<DIvade::PassColliderEvents>();
  GameObject& first = engine().CreateObject("First");
  auto& firstEars = first.AddComponent<TriggerListener>();
  GameObject& deaf = engine().CreateObject("Deaf");
  GameObject& second = engine().CreateObject("Second");
  auto& secondEars = second.AddComponent<TriggerListener>();
  // An object with no listener and an empty reference sit between the two listeners: both must be
  // skipped without ending the loop.
  pass.eventListeners = {engine::Ref<GameObject>(&first),
                         engine::Ref<GameObject>(&deaf),
                         {},
                         engine::Ref<GameObject>(&second)};

  GameObject& ball = engine().CreateObject("Ball");
  ball.transform().SetPosition({5, 0, 0});
  // Kinematic, so the ball moves only when the test places it and gravity cannot shift it.
  ball.AddComponent<engine::Rigidbody>().SetKinematic(true);
  ball.AddComponent<engine::BoxCollider>();
  RunFrames(2);
  EXPECT_TRUE(firstEars.heard.empty());
  ball.transform().SetPosition({0.5f, 0, 0});
  RunFrames(2);
  // One entry although two frames ran after the move: only the entry is forwarded, not the stay.
  EXPECT_EQ(firstEars.heard, std::vector<std::string>{"Zone>Ball"});
  EXPECT_EQ(secondEars.heard, std::vector<std::string>{"Zone>Ball"});
}

// A zone that notes whether its object was still shown when it was reset.
class NotingZone : public DIvade::BZone {
 public:
  std::vector<bool> shownAtReset;
  void ResetZoneState() override { shownAtReset.push_back(gameObject().activeSelf()); }
};

TEST_F(SceneEventsTest, ZonesResetThenTakeTheGivenState) {
  auto& zone = engine().CreateObject("Zone").AddComponent<NotingZone>();
  // The zone starts active, so the reset sees true and the object is then hidden. On the second
  // call the reset still sees the hidden state, false, before the object is shown.
  zone.refreshZoneState(false);
  EXPECT_FALSE(zone.gameObject().activeSelf());
  zone.refreshZoneState(true);
  EXPECT_TRUE(zone.gameObject().activeSelf());
  EXPECT_EQ(zone.shownAtReset, (std::vector<bool>{true, false}));  // the derived reset, first

  auto& body = engine().CreateObject("Body").AddComponent<DIvade::BodyZone>();
  body.refreshZoneState(false);
  EXPECT_FALSE(body.gameObject().activeSelf());
}

bool Near(Vec3 a, Vec3 b) {
  return Vec3::Distance(a, b) < 1e-4f;
}

TEST_F(SceneEventsTest, ScriptedChildIsCarriedByItsParentWithoutBeingItsChild) {
  GameObject& parent = engine().CreateObject("Parent");
  parent.transform().SetPosition({1, 0, 0});
  GameObject& child = engine().CreateObject("Child");
  child.transform().SetPosition({3, 0, 0});
  auto& follow = child.AddComponent<DIvade::ScriptedChild>();
  follow.parent = engine::Ref<GameObject>(&parent);
  RunFrames(1);
  // The first frame takes the start values and moves nothing.
  EXPECT_TRUE(Near(child.transform().position(), {3, 0, 0}));

  parent.transform().SetPosition({1, 2, 0});
  RunFrames(1);
  // The offset kept from the first frame is (3, 0, 0) − (1, 0, 0) = (2, 0, 0), so a parent at (1,
  // 2, 0) puts the child at (3, 2, 0).
  EXPECT_TRUE(Near(child.transform().position(), {3, 2, 0}));
  // A quarter turn about y swings the child's offset (2, 0, 0) to (0, 0, −2).
  parent.transform().SetRotation(Quat::Euler(0, 90, 0));
  RunFrames(1);
  EXPECT_TRUE(Near(child.transform().position(), {1, 2, -2}));
  EXPECT_NEAR(child.transform().eulerAngles().y, 90, 1e-3f);
  EXPECT_TRUE(child.transform().parent() == nullptr);
}

TEST_F(SceneEventsTest, ScriptedChildTakesItsOffsetOnceTheParentHasAScale) {
  GameObject& parent = engine().CreateObject("Parent");
  // With a scale of 0 on one axis the child's position cannot be converted into the parent's
  // space, so no offset can be taken yet.
  parent.transform().SetLocalScale({0, 1, 1});
  GameObject& child = engine().CreateObject("Child");
  child.transform().SetPosition({2, 0, 0});
  auto& follow = child.AddComponent<DIvade::ScriptedChild>();
  follow.parent = engine::Ref<GameObject>(&parent);
  RunFrames(2);
  EXPECT_TRUE(Near(child.transform().position(), {2, 0, 0})) << "it stays put meanwhile";
  parent.transform().SetLocalScale({1, 1, 1});
  // This frame takes the offset (2, 0, 0) and has to run before the parent moves; the parent's
  // step to x = 1 then gives 1 + 2 = 3.
  RunFrames(1);
  parent.transform().SetPosition({1, 0, 0});
  RunFrames(1);
  EXPECT_TRUE(Near(child.transform().position(), {3, 0, 0}));
}

TEST_F(SceneEventsTest, ScriptedChildFollowsOnlyTheChosenRotationAxes) {
  GameObject& parent = engine().CreateObject("Parent");
  GameObject& child = engine().CreateObject("Child");
  auto& follow = child.AddComponent<DIvade::ScriptedChild>();
  follow.parent = engine::Ref<GameObject>(&parent);
  // Each number is a switch for one axis; here only y follows the parent.
  follow.syncRotation = {0, 1, 0};
  RunFrames(1);
  parent.transform().SetRotation(Quat::Euler(30, 40, 50));
  RunFrames(1);
  // x and z come from the kept angles (0 until stored), y from the parent.
  Vec3 angles = child.transform().eulerAngles();
  EXPECT_NEAR(angles.x, 0, 1e-3f);
  EXPECT_NEAR(angles.y, 40, 1e-3f);
  EXPECT_NEAR(angles.z, 0, 1e-3f);

  // Stores the parent's present angles (30, 40, 50). The child keeps x = 30 and z = 50 from them
  // and takes y = 70 from the parent's new rotation.
  follow.storeCurrentValue();
  parent.transform().SetRotation(Quat::Euler(10, 70, 20));
  RunFrames(1);
  angles = child.transform().eulerAngles();
  EXPECT_NEAR(angles.x, 30, 1e-3f);
  EXPECT_NEAR(angles.y, 70, 1e-3f);
  EXPECT_NEAR(angles.z, 50, 1e-3f);
}

}  // namespace
