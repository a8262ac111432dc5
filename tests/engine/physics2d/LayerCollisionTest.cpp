/*
 * Checks the table that decides which pairs of layers collide. The tests change it through
 * IgnoreLayerCollision, or move an object to another layer, then run frames and compare ball
 * positions and the contact notices collected by the fixture. Changes made while objects touch are
 * expected to show in the next step, as exits or fresh enters, so the log is emptied before each
 * change whose notices are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/physics2d/PhysicsTestScene.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Physics2D;
using engine::Vec2;
using physicstest::PhysicsTest;
using Lines = std::vector<std::string>;

// Sorting lets whole batches be compared without depending on the order in which contacts are
// reported.
Lines Sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

class LayerCollisionTest : public PhysicsTest {
 protected:
  // Fires a ball at a wall 3 units away and runs 40 steps (long enough to arrive and pass).
  // True when the ball was stopped by the wall.
  bool Stopped(GameObject& ball) {
    // 40 steps of 0.02 s are 0.8 s, so a ball fired from x = -3 at 10 units a second ends near x =
    // 5 if nothing stops it.
    RunFrames(40);
    // The walls are centred on x = 0, so a ball held at the near face has a negative x and one
    // that went through a positive one.
    return ball.transform().position().x < 0;
  }
};

struct LayerPair {
  int ball;
  int wall;
};

void PrintTo(const LayerPair& p, std::ostream* out) {
  *out << "ball on " << p.ball << ", wall on " << p.wall;
}

class LayerPairTest : public LayerCollisionTest, public ::testing::WithParamInterface<LayerPair> {};

TEST_P(LayerPairTest, IgnoredPairPassesThroughAndRestoredPairCollides) {
  const LayerPair layers = GetParam();
  Wall("wall", {0, 0}, {1, 4}, layers.wall);
  physics().IgnoreLayerCollision(layers.ball, layers.wall);
  EXPECT_TRUE(physics().GetIgnoreLayerCollision(layers.ball, layers.wall));
  // Asked in the opposite order: the table is symmetric.
  EXPECT_TRUE(physics().GetIgnoreLayerCollision(layers.wall, layers.ball));

  GameObject& through = Ball("through", {-3, 0}, 0.5f, {10, 0}, layers.ball);
  EXPECT_FALSE(Stopped(through));
  EXPECT_TRUE(notices.Take().empty());

  physics().IgnoreLayerCollision(layers.ball, layers.wall, false);
  EXPECT_FALSE(physics().GetIgnoreLayerCollision(layers.wall, layers.ball));
  // The first ball is near x = 5 by now and moving right at the same speed, so this one does not
  // catch up with it.
  GameObject& stopped = Ball("stopped", {-3, 2}, 0.5f, {10, 0}, layers.ball);
  EXPECT_TRUE(Stopped(stopped));
  const Lines heard = notices.Take();
  // Later steps of the same contact must not report another enter.
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "stopped CollisionEnter wall"), 1);
}

// Covers both orders of one pair, a layer against itself, and the lowest and highest layer.
INSTANTIATE_TEST_SUITE_P(Pairs, LayerPairTest,
                         ::testing::Values(LayerPair{8, 9}, LayerPair{9, 8}, LayerPair{5, 5},
                                           LayerPair{0, 31}));

TEST_F(LayerCollisionTest, TableChangeEndsAndResumesExistingContactsWorldWide) {
  // Two pairs on layers 8 and 9, one on layers 8 and 10, each ball resting against its wall.
  Wall("wallA", {0, 0}, {1, 1}, 9);
  Wall("wallB", {0, 5}, {1, 1}, 9);
  Wall("wallC", {0, 10}, {1, 1}, 10);
  Ball("ballA", {-1.05f, 0}, 0.5f, {1, 0}, 8);
  Ball("ballB", {-1.05f, 5}, 0.5f, {1, 0}, 8);
  Ball("ballC", {-1.05f, 10}, 0.5f, {1, 0}, 8);
  // The gap is 1.05 - 0.5 - 0.5 = 0.05, closed at 0.02 a step in about three steps; ten leave the
  // balls settled.
  RunFrames(10);
  ASSERT_EQ(physics().contactCount(), 3);
  // Drops the enter notices, so the batches below hold just what follows the table change.
  notices.Take();

  physics().IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(notices.lines.empty());  // takes effect in the next step
  RunFrames(1);
  // Both sides of an ended contact hear an exit, while the pair on layers 8 and 10 carries on
  // undisturbed.
  EXPECT_EQ(Sorted(notices.Take()),
            (Lines{"ballA CollisionExit wallA", "ballB CollisionExit wallB",
                   "ballC CollisionStay wallC", "wallA CollisionExit ballA",
                   "wallB CollisionExit ballB", "wallC CollisionStay ballC"}));
  RunFrames(1);
  EXPECT_EQ(Sorted(notices.Take()),
            (Lines{"ballC CollisionStay wallC", "wallC CollisionStay ballC"}));

  // Still overlapping when the pair is allowed again: the contacts begin anew.
  for (const char* name : {"ballA", "ballB"}) Body(*engine().Find(name)).SetVelocity({});
  // The layers are given in the opposite order to the call that ignored them, which must lift the
  // same entry.
  physics().IgnoreLayerCollision(9, 8, false);
  RunFrames(1);
  EXPECT_EQ(Sorted(notices.Take()),
            (Lines{"ballA CollisionEnter wallA", "ballB CollisionEnter wallB",
                   "ballC CollisionStay wallC", "wallA CollisionEnter ballA",
                   "wallB CollisionEnter ballB", "wallC CollisionStay ballC"}));
}

TEST_F(LayerCollisionTest, LayerIgnoringEveryLayerTouchesNothing) {
  // As a zone that leaves no layer in its mask does for its own layer.
  for (int layer = 0; layer < Physics2D::kLayerCount; ++layer)
    physics().IgnoreLayerCollision(8, layer);
  for (int layer = 0; layer < Physics2D::kLayerCount; ++layer)
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(layer, 8)) << layer;
  // A pair without layer 8 keeps colliding, so the loop filled one row and column and nothing
  // else.
  EXPECT_FALSE(physics().GetIgnoreLayerCollision(9, 0));

  Wall("wall0", {0, 0}, {1, 1}, 0);
  Wall("wall8", {0, 2}, {1, 1}, 8);
  Wall("wall31", {0, 4}, {1, 1}, 31);
  Zone("zone8", {0, 6}, {1, 1}, 8);
  GameObject& b0 = Ball("ghost0", {-3, 0}, 0.25f, {10, 0}, 8);
  GameObject& b8 = Ball("ghost8", {-3, 2}, 0.25f, {10, 0}, 8);
  GameObject& b31 = Ball("ghost31", {-3, 4}, 0.25f, {10, 0}, 8);
  GameObject& bz = Ball("ghostZone", {-3, 6}, 0.25f, {10, 0}, 8);
  // Starts overlapping ghost0, 0.2 apart with radii of 0.25 each, so any contact between layers 8
  // and 9 would show in the log. It also proves that wall0 does stop a ball on another layer.
  GameObject& solid = Ball("solid", {-3, 0.2f}, 0.25f, {10, 0}, 9);
  RunFrames(40);
  for (GameObject* ghost : {&b0, &b8, &b31, &bz}) EXPECT_GT(ghost->transform().position().x, 1);
  EXPECT_LT(solid.transform().position().x, 0);
  const Lines heard = notices.Take();
  for (const std::string& line : heard) EXPECT_EQ(line.find("ghost"), std::string::npos) << line;
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "solid CollisionEnter wall0"), 1);
}

TEST_F(LayerCollisionTest, ChangingAnObjectsLayerRefiltersItsContacts) {
  Wall("wall", {0, 0}, {1, 1});
  GameObject& ball = Ball("ball", {-1.05f, 0}, 0.5f, {1, 0});
  // Has no effect yet, as both objects are on layer 0; it matters once the ball moves to layer 5.
  physics().IgnoreLayerCollision(0, 5);
  RunFrames(5);
  ASSERT_EQ(physics().contactCount(), 1);
  notices.Take();

  ball.SetLayer(5);
  RunFrames(1);
  EXPECT_EQ(Sorted(notices.Take()), (Lines{"ball CollisionExit wall", "wall CollisionExit ball"}));
  Body(ball).SetVelocity({});
  ball.SetLayer(0);
  RunFrames(1);
  // An enter rather than a stay: the contact was really ended by the first layer change and begins
  // again.
  EXPECT_EQ(Sorted(notices.Take()),
            (Lines{"ball CollisionEnter wall", "wall CollisionEnter ball"}));
}

TEST_F(LayerCollisionTest, OutOfRangeLayersAreRefused) {
  physics().IgnoreLayerCollision(-1, 3);
  physics().IgnoreLayerCollision(3, 32);
  // One error for each refused call; 32 is one past the last layer.
  EXPECT_EQ(log().Count(LogLevel::Error, "IgnoreLayerCollision"), 2);
  EXPECT_FALSE(physics().GetIgnoreLayerCollision(3, 32));
  // Neither refused call may have marked some other layer against layer 3.
  for (int layer = 0; layer < Physics2D::kLayerCount; ++layer)
    EXPECT_FALSE(physics().GetIgnoreLayerCollision(3, layer));
}

}  // namespace
