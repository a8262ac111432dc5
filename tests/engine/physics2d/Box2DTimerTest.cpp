#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

// The world's own step timing is switched off for speed: the library's calls reach the engine's
// silent timer, so a step that takes real time reports none. Without the replacement a step of
// this many bodies takes tens of microseconds, which the library's timer reports.
TEST(Box2DTimerTest, TheLibrarysStepTimingIsSilent) {
  b2World world(b2Vec2(0.0f, -10.0f));
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  for (int i = 0; i < 300; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(static_cast<float>(i % 20), static_cast<float>(i / 20));
    world.CreateBody(&def)->CreateFixture(&box, 1.0f);
  }
  for (int step = 0; step < 10; ++step) world.Step(1.0f / 60.0f, 8, 3);
  const b2Profile& profile = world.GetProfile();
  EXPECT_EQ(profile.step, 0.0f);
  EXPECT_EQ(profile.solve, 0.0f);
  EXPECT_EQ(profile.collide, 0.0f);
  EXPECT_EQ(profile.solveTOI, 0.0f);
}

}  // namespace
