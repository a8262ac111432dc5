/*
 * Steps movement and camera components through a headless engine and checks where their objects
 * end up. Each test places objects, adds the component under test, starts it through its fields or
 * a start call, and then runs frames before comparing positions. A component that moves in whole
 * frame steps can pass its goal by up to one step, so several bounds are written as speed times
 * frame length. Some tests also check that a component switches itself off when its work is done.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Camera.h"
#include "tests/support/HeadlessFixture.h"
#include "toolkit/components/CameraOnTop.h"
#include "toolkit/components/LerpObject.h"
#include "toolkit/components/MoveTowardTarget.h"
#include "toolkit/components/SmoothLookAt.h"
#include "toolkit/components/SyncOffset.h"
#include "toolkit/components/SyncRotationPosition.h"
#include "toolkit/components/SyncTransform.h"
#include "toolkit/components/TranslateObject.h"

namespace {

using DIvade::SyncValue;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;

// Frame length in seconds that the bounds below rely on. They hold only while the fixture's clock
// advances by the same amount: at speed 5 one frame covers 5 / 60, about 0.083 units.
constexpr float kFrame = 1.0f / 60;

class MotionTest : public testsupport::HeadlessFixture {
 protected:
  GameObject& At(Vec3 position, const char* name = "Mover") {
    GameObject& o = engine().CreateObject(name);
    o.transform().SetPosition(position);
    return o;
  }
  // Runs frames until `done` or `limit` frames; returns the frames run.
  template <class F>
  int RunUntil(F done, int limit = 2000) {
    // The condition is tested before each frame, so one that already holds returns 0. Reaching the
    // limit is not reported as a failure; the caller's own checks must notice it.
    int frames = 0;
    while (!done() && frames < limit) {
      RunFrames(1);
      ++frames;
    }
    return frames;
  }
};

TEST_F(MotionTest, LerpObjectStopsWithinOneUnitThenCompletesOnce) {
  GameObject& o = At({0, 0, 0});
  auto& lerp = o.AddComponent<DIvade::LerpObject>();
  lerp.speed = 5;
  int completions = 0;
  lerp.lerp({3, 3, 5}, 0, [&] { ++completions; });
  RunUntil([&] { return completions > 0; });
  EXPECT_EQ(completions, 1);
  EXPECT_GT(o.transform().position().z, 4);
  // The move ends at the first frame past z = 4, one unit short of the goal at 5. One step is 5 /
  // 60, so the last position lies between 4 and about 4.083.
  EXPECT_LE(o.transform().position().z, 4 + 5 * kFrame + 1e-4f);
  EXPECT_EQ(o.transform().position().x, 0);  // only z moves
  EXPECT_FALSE(lerp.enabled());
  RunFrames(30);
  EXPECT_EQ(completions, 1);
}

TEST_F(MotionTest, LerpObjectBackwardWaitsItsDelayAndIsNotPushedDuringTheWait) {
  GameObject& o = At({0, 0, 0});
  auto& lerp = o.AddComponent<DIvade::LerpObject>();
  lerp.speed = 6;
  int completions = 0;
  lerp.lerp({0, 0, -5}, 2, [&] { ++completions; });
  RunUntil([&] { return o.transform().position().z <= -4; });
  const float stopped = o.transform().position().z;
  RunFrames(2);
  EXPECT_EQ(o.transform().position().z, stopped);
  o.transform().SetPosition({0, 0, 0});  // pushed far away while waiting: it stays
  // The two frames above and these 1.8 s come to about 1.83 s of the 2 s delay, so the completion
  // is still due; the 0.3 s further down carries the total to about 2.13 s.
  RunSeconds(1.8f);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(o.transform().position().z, 0);
  RunSeconds(0.3f);
  EXPECT_EQ(completions, 1);
}

TEST_F(MotionTest, LerpObjectDoesNotResumeWhenItsObjectComesBack) {
  GameObject& o = At({0, 0, 0});
  auto& lerp = o.AddComponent<DIvade::LerpObject>();
  lerp.lerp({0, 0, 50}, 0);
  RunFrames(10);
  // Switching the object off in mid-move also switches the component off, and switching the object
  // on does not undo that.
  o.SetActive(false);
  o.SetActive(true);
  const float z = o.transform().position().z;
  RunFrames(10);
  EXPECT_EQ(o.transform().position().z, z);
  EXPECT_FALSE(lerp.enabled());
  lerp.setTarget({0, 0, 60}, 0);  // a start operation switches it on again
  RunFrames(10);
  EXPECT_GT(o.transform().position().z, z);
}

TEST_F(MotionTest, MoveTowardTargetArrivesInTheGivenTime) {
  GameObject& o = At({0, 0, 0});
  auto& move = o.AddComponent<DIvade::MoveTowardTarget>();
  move.updateTarget({6, 8, 0}, 2);  // 10 units away: 5 a second
  RunSeconds(1);
  EXPECT_NEAR(Vec3::Distance(o.transform().position(), {6, 8, 0}), 5, 1e-3f);
  EXPECT_TRUE(move.enabled());
  RunSeconds(1);
  RunFrames(1);
  EXPECT_LE(Vec3::Distance(o.transform().position(), {6, 8, 0}), 0.01f);
  EXPECT_FALSE(move.enabled());

  // Never given a goal: its speed is 0.
  GameObject& idle = At({3, 0, 0}, "Idle");
  idle.AddComponent<DIvade::MoveTowardTarget>();
  RunFrames(20);
  EXPECT_EQ(idle.transform().position(), (Vec3{3, 0, 0}));

  // No time at all: there at the next frame, never NaN.
  move.updateTarget({1, 1, 1}, 0);
  // The component switched itself off after the first move, so updateTarget must also switch it on
  // again. Dividing the distance by a time of 0 gives no finite speed, yet the object has to land
  // exactly on the goal.
  RunFrames(1);
  EXPECT_EQ(o.transform().position(), (Vec3{1, 1, 1}));
}

TEST_F(MotionTest, TranslateObjectBacksOffHoldsAndReturns) {
  GameObject& target = At({0, 0, 4}, "Target");
  GameObject& o = At({0, 0, 0});  // facing +z, the target ahead
  auto& translate = o.AddComponent<DIvade::TranslateObject>();
  translate.startTranslate(target);
  EXPECT_FLOAT_EQ(translate.initDistance, 4);
  auto distance = [&] {
    return Vec3::Distance(o.transform().position(), target.transform().position());
  };
  RunUntil([&] { return distance() >= 10; });
  EXPECT_LT(distance(), 10 + 15 * kFrame + 1e-3f);
  EXPECT_LT(o.transform().position().z, 0);  // backward: away from the target
  const float far = distance();
  // Counts the frames until the object first comes nearer again. A 2 s hold is 120 frames, and the
  // tolerance of 2.5 frames accepts 118 to 122.
  const int held = RunUntil([&] { return distance() < far; });
  EXPECT_NEAR(held * kFrame, 2, 2.5f * kFrame);
  RunUntil([&] { return !translate.enabled(); });
  EXPECT_LE(distance(), 4);
  EXPECT_GT(distance(), 4 - 15 * kFrame - 1e-3f);

  // The return distance is measured on the first start only.
  translate.startTranslate(target);
  // The object may now stand up to 0.25 closer than 4. Measuring again here would make that
  // shorter distance the new return point, and repeated runs could creep nearer.
  EXPECT_FLOAT_EQ(translate.initDistance, 4);
}

TEST_F(MotionTest, SmoothLookAtFacesItsTargetAfterItsDelay) {
  GameObject& target = At({5, 0, 0}, "Target");
  GameObject& o = At({0, 0, 0});
  auto& body = o.AddComponent<engine::Rigidbody>();
  auto& look = o.AddComponent<DIvade::SmoothLookAt>();
  look.init(target.transform(), 0.5f);
  RunSeconds(0.45f);
  EXPECT_TRUE(body.freezeRotation());
  EXPECT_EQ(o.transform().rotation(), Quat::Identity());
  RunSeconds(0.1f);
  EXPECT_LT(Vec3::Distance(o.transform().forward(), {1, 0, 0}), 1e-4f);

  // Smooth: part of the way each frame.
  look.smooth = true;
  target.transform().SetPosition({0, 0, 5});
  RunFrames(1);
  // The goal is now the identity rotation, 90 degrees from where the object faced, so this angle
  // is what is left to turn. Above 0 means unfinished after one frame; below 89 means more than
  // one degree was covered.
  const float turned = Quat::Angle(o.transform().rotation(), Quat::Identity());
  EXPECT_GT(turned, 0);
  EXPECT_LT(turned, 90 - 1);
  RunSeconds(3);
  EXPECT_LT(Vec3::Distance(o.transform().forward(), {0, 0, 1}), 1e-3f);

  // initLookAt turns at once.
  target.transform().SetPosition({0, 5, 0.0001f});
  // The small z keeps the direction off the vertical, where looking along the up axis leaves the
  // roll undefined. No frame runs before the check, so the turn has to happen inside the call.
  look.initLookAt(target.transform());
  EXPECT_LT(Vec3::Distance(o.transform().forward(), Vec3{0, 5, 0.0001f}.Normalized()), 1e-3f);

  // Its object switched off and on again: it stays off until told to look again.
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_FALSE(look.enabled());
  const Quat before = o.transform().rotation();
  target.transform().SetPosition({5, 0, 0});
  RunFrames(2);
  EXPECT_EQ(o.transform().rotation(), before);
  look.smooth = false;
  look.init(target.transform(), 0);
  RunFrames(1);
  EXPECT_LT(Vec3::Distance(o.transform().forward(), {1, 0, 0}), 1e-4f);
}

TEST_F(MotionTest, SyncOffsetFollowsOnTheChosenAxesKeepingItsOffset) {
  GameObject& target = At({1, 1, 0}, "Target");
  GameObject& o = engine().CreateObject("Follower");
  // Kept inactive until position, target and axes are set, because the offset is taken on
  // activation: (3, 5, 0) − (1, 1, 0) = (2, 4, 0).
  o.SetActive(false);
  o.transform().SetPosition({3, 5, 0});
  auto& sync = o.AddComponent<DIvade::SyncOffset>();
  sync.target = engine::Ref<engine::Transform>(&target.transform());
  sync.setDirection({1, 0, 0});
  o.SetActive(true);
  EXPECT_EQ(sync.getOffset(), (Vec3{2, 4, 0}));
  target.transform().SetPosition({10, -7, 0});
  RunFrames(1);
  // x follows as 10 + 2 = 12. y is not a chosen axis and stays 5; following it would have given −7
  // + 4 = −3.
  EXPECT_EQ(o.transform().position(), (Vec3{12, 5, 0}));
}

TEST_F(MotionTest, SyncTransformCopiesWhatItsFlagsSayAndNothingWithNone) {
  struct Case {
    SyncValue values;
    bool position, rotation, scale;
  };
  const Case cases[] = {
      {SyncValue::All, true, true, true},
      {SyncValue::Position, true, false, false},
      {SyncValue::Rotation | SyncValue::Scaling, false, true, true},
      {static_cast<SyncValue>(6), false, false, false},   // None + Position
      {static_cast<SyncValue>(30), false, false, false},  // None + All
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.values));
    // Position, rotation and scale all differ from a new object's defaults, so a value left
    // uncopied cannot match by chance.
    GameObject& target = At({1, 2, 3}, "Target");
    target.transform().SetRotation(Quat::Euler(0, 30, 0));
    target.transform().SetLocalScale({2, 2, 2});
    GameObject& o = engine().CreateObject("Copy");
    auto& sync = o.AddComponent<DIvade::SyncTransform>();
    sync.target = engine::Ref<engine::Transform>(&target.transform());
    sync.syncValues = c.values;
    RunFrames(1);
    EXPECT_EQ(o.transform().position() == target.transform().position(), c.position);
    EXPECT_EQ(Quat::ApproxEqual(o.transform().rotation(), target.transform().rotation()),
              c.rotation);
    EXPECT_EQ(o.transform().localScale() == target.transform().localScale(), c.scale);
  }
}

TEST_F(MotionTest, SyncRotationPositionDriftsByItsOwnTurnAngle) {
  GameObject& o = At({0, 0, 0});
  o.transform().SetRotation(Quat::Euler(0, 90, 0));
  auto& drift = o.AddComponent<DIvade::SyncRotationPosition>();
  drift.rDirection = {0, 1, 0};
  drift.rValue = 90;
  drift.pValue = 2;  // k = 2 / 90 × 90 = 2
  drift.pDirection = {0, 0, 1};
  RunFrames(1);
  const Vec3 p = o.transform().position();
  // The turn adds k = 2 units a second on each axis and pDirection adds 1 on z, which makes 2 /
  // 60, 2 / 60 and 3 / 60 after one frame.
  EXPECT_NEAR(p.x, 2 * kFrame, 1e-5f);
  EXPECT_NEAR(p.y, 2 * kFrame, 1e-5f);
  EXPECT_NEAR(p.z, 3 * kFrame, 1e-5f);

  drift.rValue = 0;  // unset: no NaN, only the direction remains
  RunFrames(1);
  EXPECT_NEAR(o.transform().position().z, p.z + kFrame, 1e-5f);
  EXPECT_FLOAT_EQ(o.transform().position().x, p.x);
}

TEST_F(MotionTest, CameraOnTopTakesTheTopDepthAndClearsOnlyDepthOverOthers) {
  auto& other = At({0, 0, -10}, "World").AddComponent<engine::Camera>();
  other.depth = 5;
  GameObject& ui = At({0, 0, -10}, "Ui");
  auto& camera = ui.AddComponent<engine::Camera>();
  camera.backgroundColor = engine::Color(1, 0, 0, 0.5f);
  ui.AddComponent<DIvade::CameraOnTop>();
  RunFrames(1);
  EXPECT_EQ(camera.depth, 6);
  EXPECT_EQ(camera.backgroundColor, engine::Color::Black());
  // While another camera is enabled, clearing the colour as well would wipe the picture it has
  // drawn underneath.
  EXPECT_EQ(camera.clearFlags, engine::CameraClear::Depth);
  // The clear mode is chosen again after the first frame: with no other camera enabled, nothing
  // else fills the background.
  other.SetEnabled(false);
  RunFrames(1);
  EXPECT_EQ(camera.clearFlags, engine::CameraClear::SolidColor);
  EXPECT_EQ(camera.depth, 6);  // taken once
}

}  // namespace
