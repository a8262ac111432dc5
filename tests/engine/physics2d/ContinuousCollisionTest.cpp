/*
 * Checks that circles moving 4 units a step are stopped or bounced by boxes 0.1 units thick, and
 * that such a speed is not cut down. Bullet builds the projectile on the shared physics fixture,
 * and RunFrames then advances the world by one step per frame. The cover and wall tests check the
 * position after each step and drain the notice log as they go, so a miss fails in the frame where
 * it happens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/physics2d/PhysicsTestScene.h"

namespace {

using engine::CircleCollider2D;
using engine::GameObject;
using engine::PhysicsMaterial2D;
using engine::Rigidbody2D;
using engine::RigidbodyType2D;
using engine::Vec2;
using physicstest::PhysicsTest;

constexpr float kSpeed = 200;  // 4 units a step: twice what Box2D moves a body in one step
constexpr float kRadius = 0.1f;
constexpr float kThickness = 0.1f;

class ContinuousCollisionTest : public PhysicsTest {
 protected:
  GameObject& Bullet(Vec2 position, Vec2 velocity, float bounciness) {
    GameObject& o = Ball("bullet", position, kRadius, velocity);
    Body(o).SetBullet(true);
    // The second value is the bounciness: 0 stops the motion into a surface, 1 gives it back in
    // full.
    o.GetComponent<CircleCollider2D>()->SetMaterial({0, bounciness});
    return o;
  }
};

struct Shot {
  float degrees;  // from straight up toward +x
  float x;        // start across the cover
  bool movingCover;
};

void PrintTo(const Shot& s, std::ostream* out) {
  *out << s.degrees << " degrees from x " << s.x << (s.movingCover ? ", moving cover" : "");
}

class ThinCoverTest : public ContinuousCollisionTest, public ::testing::WithParamInterface<Shot> {};

TEST_P(ThinCoverTest, FastBulletNeverPassesThroughAThinCover) {
  const Shot shot = GetParam();
  // A cover 0.1 thick along y = 0, wide enough that a bullet sliding along it stays under it.
  GameObject& cover = Wall("cover", {0, 0}, {60, kThickness});
  if (shot.movingCover) {
    // A heavy moving body instead: only the bullet flag stops tunnelling through it.
    auto& body = cover.AddComponent<Rigidbody2D>();
    body.SetMass(1000);
    body.SetVelocity({0, -1});
  }
  const float radians = shot.degrees * 3.14159265f / 180;
  // Zero degrees is straight up at 4 units a step. At 60 degrees the upward part is 200 * 0.5 =
  // 100, or 2 units a step, which still covers the 5 units to the cover in three steps.
  GameObject& bullet =
      Bullet({shot.x, -5}, {kSpeed * std::sin(radians), kSpeed * std::cos(radians)}, 0);

  bool hit = false;
  for (int frame = 0; frame < 15; ++frame) {
    RunFrames(1);
    // Read again each frame because the moving cover sinks by about 0.02 a step; the fixed one
    // keeps its lower face at -0.05.
    const float coverFace = cover.transform().position().y - kThickness / 2;
    const float y = bullet.transform().position().y;
    ASSERT_LT(y, coverFace) << "passed the cover in frame " << frame;
    for (const std::string& line : notices.Take())
      if (line == "bullet CollisionEnter cover") hit = true;
  }
  // Staying below the cover is not enough: a bullet that never reached it would pass the loop as
  // well.
  EXPECT_TRUE(hit);
}

INSTANTIATE_TEST_SUITE_P(Shots, ThinCoverTest,
                         ::testing::Values(Shot{0, 0, false}, Shot{0, 0.37f, false},
                                           Shot{12, -1.3f, false}, Shot{-33, 2.1f, false},
                                           Shot{60, -4, false}, Shot{0, 0, true},
                                           Shot{25, 0.9f, true}));

TEST_F(ContinuousCollisionTest, SpeedAboveBox2DsPerStepLimitIsKept) {
  GameObject& bullet = Bullet({0, 0}, {kSpeed, 0}, 0);
  RunFrames(1);
  EXPECT_NEAR(bullet.transform().position().x, kSpeed * 0.02f, 1e-3f);
  EXPECT_NEAR(Body(bullet).velocity().x, kSpeed, 1e-3f);
}

TEST_F(ContinuousCollisionTest, BouncyBulletReboundsFromAThinWallAtFullSpeed) {
  Wall("wall", {0, 0}, {kThickness, 10});
  GameObject& bullet = Bullet({-7, 0.5f}, {kSpeed, 0}, 1);
  bool hit = false;
  for (int frame = 0; frame < 12; ++frame) {
    RunFrames(1);
    ASSERT_LT(bullet.transform().position().x, -kThickness / 2);
    for (const std::string& line : notices.Take())
      if (line == "bullet CollisionEnter wall") hit = true;
  }
  EXPECT_TRUE(hit);
  // The sign shows the rebound; the tolerance is 1 percent, or 2 units a second.
  EXPECT_NEAR(Body(bullet).velocity().x, -kSpeed, kSpeed * 0.01f);
  EXPECT_NEAR(Body(bullet).velocity().y, 0, 1e-3f);
}

}  // namespace
