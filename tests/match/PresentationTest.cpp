/*
 * Tries the small display components one at a time, in scenes built by hand with just the objects
 * they need. The lambda given to BuildScene creates the objects and passes pointers out through
 * captured variables; the tests then run frames or call the component and read the result.
 * Animation tests register their clips and controllers before building the scene that uses them by
 * name. The overlay tests share one static list of show and hide entries, which has to be emptied
 * before each stretch they want to check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "match/AnimationEventHolder.h"
#include "match/ConnectedObjects.h"
#include "match/PlayAnimation.h"
#include "match/RenderManager.h"
#include "match/Rotate.h"
#include "match/scaler.h"
#include "tests/match/AnimatedSceneFixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Scene;
using engine::Vec3;

// The list lives as long as the process and is shared by all recorders, so entries stay until
// someone clears it.
std::vector<std::string>& Activations() {
  static std::vector<std::string> lines;
  return lines;
}

// Writes "<object>+" when its object is shown and "<object>-" when it is hidden.
class ActivationRecorder final : public engine::Component {
 protected:
  void OnEnable() override { Activations().push_back(gameObject().name + "+"); }
  void OnDisable() override { Activations().push_back(gameObject().name + "-"); }
};

class PresentationTest : public gametest::AnimatedSceneFixture {
 protected:
  struct Overlays {
    RenderManager* render;
    GameObject* fingerWin;
    GameObject* toeWin;
    GameObject* ready;
    GameObject* draw;
  };

  // Puts four recorded overlays under one root and hands them to its RenderManager. All four are
  // still showing on return, which the order test counts on.
  Overlays BuildOverlays() {
    Overlays o{};
    BuildScene([&](Engine& e, Scene&) {
      GameObject& root = e.CreateObject("Overlays");
      auto overlay = [&](const char* name) {
        GameObject& child = e.CreateObject(name, root.transform());
        child.AddComponent<ActivationRecorder>();
        return &child;
      };
      o.fingerWin = overlay("FingerWin");
      o.toeWin = overlay("ToeWin");
      o.ready = overlay("Ready");
      o.draw = overlay("Draw");
      o.render = &root.AddComponent<RenderManager>();
      o.render->Finger_Win = o.fingerWin;
      o.render->Toe_Win = o.toeWin;
      o.render->Ready_s = o.ready;
      o.render->Draw_s = o.draw;
    });
    // Creating the objects already wrote entries; dropping them leaves only what the tests cause.
    Activations().clear();
    return o;
  }
};

TEST_F(PresentationTest, EachOverlayOperationLeavesOnlyItsOverlayVisible) {
  Overlays o = BuildOverlays();
  struct Case {
    void (RenderManager::*operation)();
    GameObject* shown;
  };
  // Draw after Ready among them: the ready overlay must not stay up under the result.
  const Case cases[] = {
      {&RenderManager::Ready, o.ready},         {&RenderManager::Draw, o.draw},
      {&RenderManager::FingerWin, o.fingerWin}, {&RenderManager::ToeWin, o.toeWin},
      {&RenderManager::ToeWin, o.toeWin},       {&RenderManager::Ready, o.ready}};
  // One manager goes through all the cases, so each starts from what the last one left. ToeWin
  // twice in a row shows that repeating an operation changes nothing.
  for (const Case& c : cases) {
    (o.render->*c.operation)();
    for (GameObject* overlay : {o.fingerWin, o.toeWin, o.ready, o.draw})
      EXPECT_EQ(overlay->activeSelf(), overlay == c.shown)
          << c.shown->name << " / " << overlay->name;
  }
}

TEST_F(PresentationTest, OverlaysAreSetInAFixedOrder) {
  Overlays o = BuildOverlays();
  o.render->Ready();  // all four were shown: three go, in order
  // Only real changes are recorded: Ready was already showing, so it leaves no entry.
  EXPECT_EQ(Activations(), (std::vector<std::string>{"FingerWin-", "ToeWin-", "Draw-"}));
  Activations().clear();
  o.render->Draw();  // the ready overlay goes before the draw overlay comes
  // FingerWin and ToeWin are hidden already and stay silent. Together the three lists give the
  // order FingerWin, ToeWin, Ready, Draw, whichever overlay is wanted.
  EXPECT_EQ(Activations(), (std::vector<std::string>{"Ready-", "Draw+"}));
  Activations().clear();
  o.render->Ready();  // and comes before the draw overlay goes
  EXPECT_EQ(Activations(), (std::vector<std::string>{"Ready+", "Draw-"}));
}

TEST_F(PresentationTest, PlayAnimationPlaysItsStateAtStartOnlyWhenAsked) {
  // The states have no transitions, so leaving Idle can only come from a call to play another
  // state.
  AddController("Waver", R"({ "layers": [ { "defaultState": "Idle",
      "states": [ { "name": "Idle" }, { "name": "Wave" }, { "name": "Bow" } ] } ] })");
  struct Case {
    bool playOnAwake;
    const char* stateAfterStart;
  };
  for (Case c : {Case{true, "Wave"}, Case{false, "Idle"}}) {
    engine::Animator* animator = nullptr;
    PlayAnimation* play = nullptr;
    BuildScene([&](Engine& e, Scene&) {
      GameObject& o = e.CreateObject("Waver");
      animator = &o.AddComponent<engine::Animator>();
      animator->controllerName = "Waver";
      play = &o.AddComponent<PlayAnimation>();
      play->Clip = "Wave";
      play->PlayOnAwake = c.playOnAwake;
    });
    RunFrames(2);
    EXPECT_EQ(animator->GetCurrentStateInfo(0).name, c.stateAfterStart) << c.playOnAwake;

    // An explicit call must work whether or not the component played at the start, and it replaces
    // the stored Clip.
    play->Play("Bow");
    EXPECT_EQ(play->Clip, "Bow");
    RunFrames(1);
    EXPECT_EQ(animator->GetCurrentStateInfo(0).name, "Bow");
  }
}

TEST_F(PresentationTest, RotateSpinsAboutYAtAHundredDegreesASecondKeepingXAndZ) {
  engine::Transform* spun = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    GameObject& o = e.CreateObject("Spinner");
    o.transform().SetEulerAngles({10, 30, 20});
    o.AddComponent<Rotate>();
    spun = &o.transform();
  });
  // Frames of 1/60 s: 60 frames turn 100 degrees, 240 frames go past a whole turn.
  struct Step {
    int frames;
    float y;
  };
  int total = 0;
  // The frame numbers are totals, so the loop runs 1, then 59, then 180 more. At 100 / 60 degrees
  // a frame, 60 frames take y from 30 to 130 and 240 frames take it to 430.
  for (Step s : {Step{1, 30 + 100.0f / 60}, Step{60, 130}, Step{240, 430}}) {
    RunFrames(s.frames - total);
    total = s.frames;
    const engine::Quat expected = engine::Quat::Euler(10, s.y, 20);
    // Rotations are compared instead of angles, because 430 and 70 degrees are the same turn and
    // may be read back as either.
    EXPECT_TRUE(engine::Quat::ApproxEqual(spun->rotation(), expected, 1e-4f))
        << s.frames << " frames: " << spun->eulerAngles().x << ", " << spun->eulerAngles().y << ", "
        << spun->eulerAngles().z;
  }
}

TEST_F(PresentationTest, ScalerStretchesToTwiceTheViewCornerX) {
  struct Case {
    float orthographicSize;  // the view is 1080/1920 of twice this wide
    float cameraX;
    float expectedX;
  };
  // A size of 4.8 gives a half-width of 4.8 × 1080 / 1920 = 2.7. Centred, the corner's x is 2.7,
  // doubled 5.4, and 5.4 / 10.8 = 0.5. With the camera at x = 1 the corner lies at 3.7, which
  // gives 7.4 / 10.8.
  const Case cases[] = {
      {4.8f, 0, 0.5f},          // a view 5.4 wide
      {9.6f, 0, 1.0f},          // the field's own view, 10.8 wide
      {4.8f, 1, 7.4f / 10.8f},  // off-centre: the corner's x, not the view's width
  };
  for (const Case& c : cases) {
    engine::Transform* stretched = nullptr;
    BuildScene([&](Engine& e, Scene&) {
      GameObject& cam = e.CreateObject("Main Camera");
      // Nothing hands the camera to the strip, so the tag is what marks it as the main one.
      cam.tag = engine::Camera::kMainCameraTag;
      cam.transform().SetPosition({c.cameraX, 0, -10});
      cam.AddComponent<engine::Camera>().orthographicSize = c.orthographicSize;
      GameObject& strip = e.CreateObject("Strip");
      // Three different values show what happens to each axis: x is replaced whatever it was, y is
      // kept, and z is set to 1.
      strip.transform().SetLocalScale({3, 2, 7});
      strip.AddComponent<scaler>();
      stretched = &strip.transform();
    });
    RunFrames(1);
    const Vec3 scale = stretched->localScale();
    EXPECT_NEAR(scale.x, c.expectedX, 1e-5f) << c.orthographicSize << " at " << c.cameraX;
    EXPECT_EQ(scale.y, 2);
    EXPECT_EQ(scale.z, 1);
  }
}

TEST_F(PresentationTest, AnimationEventHolderRelaysAClipEventToItsSubscribers) {
  // The clip loops every 0.5 s with its event at 0.25 s, so events fall at 0.25, 0.75 and 1.25 s.
  // The runs below end at 0.4, 0.9 and 1.4 s, and each passes exactly one of them.
  AddClip("Blink", R"({ "length": 0.5, "loop": true,
                        "events": [ { "time": 0.25, "function": "OnAnimationEvent" } ] })");
  AddController("Blinker",
                R"({ "layers": [ { "states": [ { "name": "B", "clip": "Blink" } ] } ] })");
  AnimationEventHolder* holder = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    GameObject& o = e.CreateObject("Blinker");
    o.AddComponent<engine::Animator>().controllerName = "Blinker";
    holder = &o.AddComponent<AnimationEventHolder>();
  });
  RunSeconds(0.4f);  // one pass with nobody listening: nothing to call, nothing goes wrong
  int first = 0;
  int second = 0;
  // The address serves as the subscriber's key; removing by it later must drop this listener and
  // leave the other.
  holder->AddAnimationEventListener(&first, [&] { ++first; });
  holder->AddAnimationEventListener(&second, [&] { ++second; });
  RunSeconds(0.5f);  // the event at 0.75 s
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  holder->RemoveAnimationEventListener(&first);
  RunSeconds(0.5f);  // the event at 1.25 s
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(log().Count(engine::LogLevel::Exception), 0);
}

TEST_F(PresentationTest, ConnectedObjectsCopiesPointInsideTheCopy) {
  GameObject* original = nullptr;
  GameObject* outside = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    original = &e.CreateObject("Group");
    GameObject& member = e.CreateObject("Member", original->transform());
    outside = &e.CreateObject("Outside");
    auto& links = original->AddComponent<ConnectedObjects>();
    // One link points to a child of the group and one to an object beside it, because copying has
    // to treat the two differently.
    links.objs = {&member.transform(), &outside->transform()};
  });
  GameObject& copy = engine().Instantiate(*original);
  const auto& objs = copy.GetComponent<ConnectedObjects>()->objs;
  ASSERT_EQ(objs.size(), 2u);
  // The inner link must follow to the copy's own child; left on the original's, the copy would act
  // on the wrong object. The outer link has no copied counterpart and keeps its target.
  EXPECT_EQ(objs[0].Get(), copy.transform().GetChild(0));
  EXPECT_EQ(objs[1].Get(), &outside->transform());
}

}  // namespace
