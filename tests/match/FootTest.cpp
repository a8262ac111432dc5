/*
 * Drives the toe's shooting component directly in a loaded match and checks its ammunition, pool,
 * aim, shot path, blocking zone, continuous fire and input. The tests set the shared GameConstants
 * first where they need other values, then load the match, because the foot reads them from there
 * on. Most go through Release, which starts play with the computer's hands off, so a shot comes
 * only from the test, the input controller or continuous fire. Calls such as Shoot act at once,
 * while timers, physics and input need frames to be run before the result is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "match/Bullet.h"
#include "match/BulletTrajectoryTracker.h"
#include "match/FootPlayerAI.h"
#include "match/FootPlayerInputController.h"
#include "tests/match/MatchFixture.h"

namespace {

class FootTest : public gametest::MatchFixture {
 protected:
  // Play released by hand, without the countdown and without the computer's hands.
  void Release() {
    LoadMatch(true);
    // The load has to come first, since it points foot and match at the new scene's objects. No
    // frame runs after it in here, so a test starts before any timer has advanced.
    foot->GetComponent<FootPlayerAI>()->SetEnabled(false);
    match->AIActive = true;
    foot->StartShooting();
  }
};

TEST_F(FootTest, AmmunitionNoticesCountDownThenTheRefillReportsFull) {
  GameConstants::Instance()->bulletRounds = 5;
  LoadMatch(true);
  std::vector<float> notices;
  // Added after the load, which sets foot, and before StartShooting, so that the opening full
  // notice is caught too.
  foot->onPlayerAmmoUpdated.Add(&notices, [&](float f) { notices.push_back(f); });
  match->AIActive = true;
  foot->StartShooting();
  EXPECT_EQ(foot->loadedCount(), 5u);
  for (int i = 0; i < 5; ++i) foot->Shoot();
  // Five shots give seven notices: the opening 1, then 4/5, 3/5, 2/5, 1/5 and 0 as the clip
  // empties, and 1 again from the refill. The floats are compared exactly.
  EXPECT_EQ(notices, (std::vector<float>{1, 0.8f, 0.6f, 0.4f, 0.2f, 0, 1}));
  // Refill: full and visible at once, shooting allowed after the replenish time.
  EXPECT_EQ(foot->loadedCount(), 5u);
  EXPECT_FALSE(foot->canShoot);
  RunSeconds(GameConstants::Instance()->bulletRoundReplenishTime + 0.05f);
  EXPECT_TRUE(foot->canShoot);
}

TEST_F(FootTest, PoolGrowsWhenBulletsAreStillFlyingAtTheRefill) {
  GameConstants::Instance()->bulletRounds = 5;
  Release();
  EXPECT_EQ(foot->poolSize(), 5u);
  // No frame runs between the shots, so no bullet can land and become free again. The refill must
  // therefore add five new ones: 5 + 5 = 10.
  for (int i = 0; i < 5; ++i) foot->Shoot();
  // Five in flight, five loaded by the refill.
  EXPECT_EQ(foot->poolSize(), 10u);
  EXPECT_EQ(foot->loadedCount(), 5u);
}

TEST_F(FootTest, FirstShotGoesStraightDownAndAxisAimsAreSlowerThanSwipes) {
  Release();
  EXPECT_EQ(foot->shootDirection(), (engine::Vec2{0, -1}));  // nobody has aimed yet
  struct Case {
    engine::Vec2 aim;
    float speedFactor;
  };
  // The shot's speed is the aim vector's length × bulletShootSpeed (unit mass).
  const float speed = GameConstants::Instance()->bulletShootSpeed;
  for (Case c : {Case{{0, -1}, 1}, Case{{0.5f, -0.5f}, std::sqrt(0.5f)}}) {
    // Takes back the previous case's bullet. Left flying at full speed, it would win the maximum
    // below and hide the slower second shot, whose aim has length √(0.25 + 0.25) ≈ 0.707.
    foot->Reset();
    foot->StartShooting();
    foot->ChangeShootDirection(c.aim);
    foot->Shoot();
    std::vector<Bullet*> bullets = engine().FindObjectsOfType<Bullet>();
    float fastest = 0;
    for (Bullet* b : bullets) {
      if (b->transform().parent() != &foot->transform()) continue;  // loaded ones sit in the clip
      fastest = std::max(fastest, b->GetComponent<engine::Rigidbody2D>()->velocity().Magnitude());
    }
    EXPECT_NEAR(fastest, speed * c.speedFactor, 1e-3f);
  }
}

TEST_F(FootTest, AShotLeavesOnTheAimsLineThroughTheToesMiddle) {
  // Wherever the aim points (the way the aim line shows it, from the toe's middle), the bullet
  // starts on that line, as far out as the scene's spawn point, and flies along it.
  Release();
  const engine::Vec3 toe = foot->transform().position();
  // Measured before any aim is taken, because aiming moves the spawn point round the toe.
  const float out = (foot->bulletSpawnPosition->position() - toe).Magnitude();
  // With a distance near zero, the position checks below would pass for any direction.
  ASSERT_GT(out, 0.5f);
  for (engine::Vec2 aim : {engine::Vec2{0, -1}, engine::Vec2{1, 0}, engine::Vec2{-1, -1},
                           engine::Vec2{0.3f, -1}, engine::Vec2{-1, 0.2f}}) {
    SCOPED_TRACE(std::to_string(aim.x) + ", " + std::to_string(aim.y));
    foot->Reset();
    foot->StartShooting();
    foot->OnPlayerAiming(aim);
    // The bullets are read before another frame runs, so they are still at their starting point.
    // For the aim (-1, -1) that is -0.707 × out on both axes.
    foot->Shoot();
    const engine::Vec2 unit = aim.Normalized();
    int fired = 0;
    for (Bullet* b : engine().FindObjectsOfType<Bullet>()) {
      if (b->transform().parent() != &foot->transform()) continue;  // loaded ones sit in the clip
      ++fired;
      const engine::Vec3 at = b->transform().position() - toe;
      EXPECT_NEAR(at.x, unit.x * out, 1e-4f);
      EXPECT_NEAR(at.y, unit.y * out, 1e-4f);
      const engine::Vec2 v = b->GetComponent<engine::Rigidbody2D>()->velocity().Normalized();
      EXPECT_NEAR(v.x, unit.x, 1e-4f);
      EXPECT_NEAR(v.y, unit.y, 1e-4f);
    }
    // Fails both when nothing was fired and when a bullet of the previous aim is still out.
    EXPECT_EQ(fired, 1);
  }
  // A reset puts the spawn point back under the toe.
  foot->Reset();
  const engine::Vec3 rest = foot->bulletSpawnPosition->position() - toe;
  EXPECT_NEAR(rest.x, 0, 1e-5f);
  EXPECT_NEAR(rest.y, -out, 1e-5f);
}

TEST_F(FootTest, WithoutPresentationTheAimIsTakenAndTheIndicatorCatchesUpOnceDrawn) {
  Release();
  engine::Transform& indicator = *foot->bulletDirectionIndicator;
  auto pointing = [&] { return indicator.rotation() * engine::Vec3::Forward(); };
  const engine::Quat resting = indicator.rotation();
  engine().SetPresentation(false);
  foot->ChangeShootDirection({1, 0});
  EXPECT_EQ(foot->shootDirection(), (engine::Vec2{1, 0}));
  EXPECT_EQ(indicator.rotation(), resting);

  engine().SetPresentation(true);
  // The indicator is turned by the calls themselves, as no frame runs here; sixty of them leave a
  // gradual turn room to finish.
  for (int frame = 0; frame < 60; ++frame) foot->ChangeShootDirection({1, 0});
  EXPECT_NEAR(pointing().x, 1, 1e-3f);
  EXPECT_NEAR(pointing().y, 0, 1e-3f);
}

TEST_F(FootTest, ContinuousFireShootsAnIntervalApartUntilTheRefill) {
  GameConstants* constants = GameConstants::Instance();
  constants->isShootingContinuous = true;
  constants->bulletRounds = 3;
  Release();
  const float interval = constants->bulletShootInterval;
  // Long enough for three shots whether the first comes at once or after one interval.
  RunSeconds(interval * 3 + 0.05f);
  EXPECT_EQ(foot->shotsFired(), 3);
  // Covers the refill and then three more intervals, in which a restarted fire would show up as
  // extra shots.
  RunSeconds(constants->bulletRoundReplenishTime + interval * 3);
  EXPECT_EQ(foot->shotsFired(), 3);  // stays off until the next round
}

TEST_F(FootTest, BorderZoneBlocksWhileTheFingerIsInside) {
  Release();
  ASSERT_TRUE(foot->canShoot);
  engine::GameObject* zone = engine().Find("ToeBorder");
  ASSERT_NE(zone, nullptr);
  finger->transform().SetPosition(zone->transform().position());
  // The zone notices the finger in a physics step. Three frames of 1/60 s make 0.05 s, which spans
  // at least two steps of 0.02 s.
  RunFrames(3);
  EXPECT_FALSE(foot->canShoot);
  const int before = foot->shotsFired();
  // A direct call is refused too, so the block does not depend on the caller checking canShoot.
  foot->Shoot();
  EXPECT_EQ(foot->shotsFired(), before);
  finger->transform().SetPosition({0, -7, 0});
  RunFrames(3);
  EXPECT_TRUE(foot->canShoot);
}

TEST_F(FootTest, AxisAimsFollowTheHorizontalAxis) {
  GameConstants::Instance()->useSwipeForShooting = false;
  Release();
  auto* input = engine().GetSystem<engine::Input>();
  foot->GetComponent<FootPlayerInputController>()->SetEnabled(true);
  struct Case {
    float axis;
    engine::Vec2 aim;
  };
  // The expected aim is (axis, |axis| - 1): 0.5 gives (0.5, -0.5), and a full -1 gives a level
  // shot to the left.
  for (Case c : {Case{0, {0, -1}}, Case{0.5f, {0.5f, -0.5f}}, Case{-1, {-1, 0}}}) {
    input->SetVirtualAxis(FootPlayerInputController::kHorizontal, c.axis);
    RunFrames(3);
    EXPECT_EQ(foot->shootDirection(), c.aim) << c.axis;
  }
}

TEST_F(FootTest, SwipeLengthSetsTheAimLineAndUpwardDragsAreIgnored) {
  Release();
  auto* controller = foot->GetComponent<FootPlayerInputController>();
  controller->SetEnabled(true);
  RunFrames(1);
  BulletTrajectoryTracker& line = *foot->trajectoryTracker;
  const float full = line.fullLength();
  // On the 1920-pixel-high screen the line is full at a drag of 0.177 × 1920 ≈ 340 px.
  auto fingerAt = [](engine::Vec2 p) {
    engine::Finger f;
    f.screenPosition = p;
    // The touch counts as over the UI, and the controller is still expected to aim with it.
    f.overUi = true;
    return f;
  };
  controller->OnUserFingerDown(fingerAt({500, 1000}));
  struct Case {
    float drag;
    float length;
  };
  // The line does not grow in proportion to the drag: 240 of 340 px is 0.706, but the expected
  // length is 0.5, close to 0.706² ≈ 0.498. The 600 px drag checks that it stops at full length.
  for (Case c : {Case{240, 0.5f}, Case{340, 1}, Case{600, 1}}) {
    controller->OnUserFingerHold(fingerAt({500, 1000 - c.drag}));
    EXPECT_NEAR(foot->trajectoryTracker->mSprite->size().y / full, c.length, 0.01f) << c.drag;
  }
  const engine::Vec2 before = foot->shootDirection();
  controller->OnUserFingerHold(fingerAt({700, 1100}));  // up the screen: nothing changes
  EXPECT_EQ(foot->shootDirection(), before);
  controller->OnUserFingerHold(fingerAt({500.3f, 1000.3f}));  // shorter than 0.71 px
  EXPECT_EQ(foot->shootDirection(), before);
  const int shots = foot->shotsFired();
  // Lifting the finger fires one shot even from a point where holding it leaves the aim unchanged.
  controller->OnUserFingerUp(fingerAt({700, 1100}));
  EXPECT_EQ(foot->shotsFired(), shots + 1);
}

TEST_F(FootTest, ComputerFootWaitsAimsAndShoots) {
  Release();
  foot->GetComponent<FootPlayerAI>()->SetEnabled(true);
  RunSeconds(3);
  // A pause and an aim last at most about 0.5 s each, so even the slowest rhythm fits about three
  // shots into 3 s.
  EXPECT_GE(foot->shotsFired(), 3);
  // Not live: nothing happens.
  match->AIActive = false;
  const int shots = foot->shotsFired();
  RunSeconds(2);
  EXPECT_EQ(foot->shotsFired(), shots);
}

}  // namespace
