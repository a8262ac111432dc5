/*
 * Runs the finger fighter in a match loaded against the computer and compares its position, facing
 * and input before and after. Some tests call Move directly, where one call is one step of the
 * movement speed times deltaTime; others leave the moving to the keyboard or the computer and run
 * frames. SetUp loads the match first, because that load supplies the finger and foot pointers the
 * tests use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "match/FingerPlayerAI.h"
#include "match/FingerPlayerInputController.h"
#include "tests/match/MatchFixture.h"

namespace {

class FingerTest : public gametest::MatchFixture {
 protected:
  void SetUp() override {
    LoadMatch(true);
    finger->Reset();
  }
  float Speed() const { return GameConstants::Instance()->fingerPlayerMovementSpeed; }
};

TEST_F(FingerTest, MoveRunsAtTheSetSpeedAndStandingKeepsTheFacing) {
  const engine::Vec3 start = finger->transform().position();
  // The input is 5 long, but only its direction (0.6, 0.8) may count: the step is speed ×
  // deltaTime, not five times that.
  finger->Move({3, 4});
  const engine::Vec3 moved = finger->transform().position() - start;
  const float step = Speed() * engine().time().deltaTime;
  EXPECT_NEAR(moved.x, 0.6f * step, 1e-5f);
  EXPECT_NEAR(moved.y, 0.8f * step, 1e-5f);
  EXPECT_FLOAT_EQ(finger->lastSpeed().Magnitude(), Speed());
  const engine::Quat facing = finger->mTransform->rotation();
  // The model faces the way it ran: its forward lies along (0.6, 0.8) in the field.
  const engine::Vec3 forward = facing * engine::Vec3::Forward();
  EXPECT_NEAR(forward.x, 0.6f, 1e-4f);
  EXPECT_NEAR(forward.y, 0.8f, 1e-4f);
  // A zero input has no direction to turn to, so the rotation must stay exactly equal while the
  // speed drops to zero.
  finger->Move({0, 0});
  EXPECT_EQ(finger->mTransform->rotation(), facing);
  EXPECT_EQ(finger->lastSpeed().Magnitude(), 0.0f);
}

TEST_F(FingerTest, WithoutPresentationTheModelKeepsItsFacingUntilDrawnAgain) {
  auto forward = [&] { return finger->mTransform->rotation() * engine::Vec3::Forward(); };
  finger->Move({1, 0});
  const engine::Quat facingRight = finger->mTransform->rotation();
  EXPECT_NEAR(forward().x, 1, 1e-4f);

  engine().SetPresentation(false);
  const engine::Vec3 start = finger->transform().position();
  finger->Move({0, 1});
  // It runs as ever; only its look stays.
  EXPECT_NEAR(finger->transform().position().y - start.y, Speed() * engine().time().deltaTime,
              1e-5f);
  // Standing still while undrawn must not apply the owed turn either, so the model still looks
  // right although it last ran up.
  finger->Move({0, 0});
  EXPECT_EQ(finger->mTransform->rotation(), facingRight);

  // Drawn again, standing still: it turns the way it last ran.
  engine().SetPresentation(true);
  finger->Move({0, 0});
  EXPECT_NEAR(forward().x, 0, 1e-4f);
  EXPECT_NEAR(forward().y, 1, 1e-4f);

  // A reset sets the facing itself: nothing is left to catch up.
  engine().SetPresentation(false);
  finger->Move({-1, 0});
  // The undrawn run to the left leaves a turn owed. Reset must drop it, or the next drawn Move
  // would turn the model left.
  finger->Reset();
  const engine::Quat reset = finger->mTransform->rotation();
  engine().SetPresentation(true);
  finger->Move({0, 0});
  EXPECT_EQ(finger->mTransform->rotation(), reset);
}

TEST_F(FingerTest, KeyboardDrivesTheFingerWhenTheJoystickRests) {
  match->FingerSelect(true);
  finger->AllowMovement(true);
  auto* input = engine().GetSystem<engine::Input>();
  input->KeyDown(engine::Key::LeftArrow);
  const float x0 = finger->transform().position().x;
  RunFrames(10);
  EXPECT_LT(finger->transform().position().x, x0 - 0.3f);
  input->KeyUp(engine::Key::LeftArrow);
}

TEST_F(FingerTest, HumanOnTheFootNeverSwitchesTheFingersInput) {
  auto* input = finger->GetComponent<FingerPlayerInputController>();
  match->FingerSelect(false);
  // Switched off by hand so that the state afterwards shows what AllowMovement did: with false
  // selected it leaves the input off, with true it switches it on.
  input->SetEnabled(false);
  finger->AllowMovement(true);
  EXPECT_FALSE(input->enabled());
  match->FingerSelect(true);
  finger->AllowMovement(true);
  EXPECT_TRUE(input->enabled());
}

TEST_F(FingerTest, ComputerFingerKeepsInsideTheSidesAndRunsAtTheFootFromTheLine) {
  auto* ai = finger->GetComponent<FingerPlayerAI>();
  ai->SetEnabled(true);
  match->AIActive = true;
  // Past the right limit: it heads back left within a few frames.
  finger->transform().SetPosition({3.5f, -6, 0});
  RunFrames(20);
  EXPECT_LT(finger->transform().position().x, 3.5f);
  // From the final-run line it runs straight at the foot.
  finger->transform().SetPosition({-2, 4.6f, 0});
  const engine::Vec3 before = finger->transform().position();
  RunFrames(1);
  const engine::Vec3 step = finger->transform().position() - before;
  // Both vectors are normalized, so the check is on direction alone and does not depend on speed
  // or frame length.
  const engine::Vec3 toward = (foot->transform().position() - before).Normalized();
  EXPECT_NEAR(step.Normalized().x, toward.x, 1e-3f);
  EXPECT_NEAR(step.Normalized().y, toward.y, 1e-3f);
}

}  // namespace
