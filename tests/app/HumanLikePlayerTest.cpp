#include "app/HumanLikePlayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/math/Vec2.h"
#include "match/FingerPlayerAI.h"
#include "match/FingerPlayerInputController.h"
#include "match/FootPlayerAI.h"
#include "match/FootPlayerInputController.h"
#include "tests/match/MatchFixture.h"

namespace {

// The human-like player in the game scene against the computer, stepped as the simulator steps
// it: one look before every frame.
class HumanLikePlayerTest : public gametest::MatchFixture {
 protected:
  void Start(HumanLikePlayer::Side side) {
    LoadMatch(true);
    human = std::make_unique<HumanLikePlayer>(engine(), side, 5);
    ASSERT_TRUE(Frames([&] { return match->AIActive; }, 10 * 60)) << "play never started";
  }
  // Steps until `done` holds or `frames` pass; true when it held.
  template <class F>
  bool Frames(F done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) {
      human->BeforeFrame();
      RunFrames(1);
    }
    return done();
  }
  engine::Vec2 Flat(const engine::Vec3& p) { return {p.x, p.y}; }
  static float DegreesBetween(engine::Vec2 a, engine::Vec2 b) {
    const float c = engine::Vec2::Dot(a.Normalized(), b.Normalized());
    return std::acos(std::fmin(1.0f, std::fmax(-1.0f, c))) * 180 / 3.14159265f;
  }

  std::unique_ptr<HumanLikePlayer> human;
};

TEST_F(HumanLikePlayerTest, FingerRunsOnTheKeysAfterItsReactionTime) {
  Start(HumanLikePlayer::Side::Finger);
  // It took the finger on the panel: the computer's hands are off that side.
  EXPECT_TRUE(match->FingerSelected);
  EXPECT_FALSE(finger->GetComponent<FingerPlayerAI>()->enabled());
  EXPECT_TRUE(foot->GetComponent<FootPlayerAI>()->enabled());
  auto* input = engine().GetSystem<engine::Input>();

  // Play is live, yet for a reaction time it has not seen that: no key, no step.
  const HumanLikePlayer::Settings settings;
  const int reactionFrames = static_cast<int>(std::lround(settings.reactionSeconds * 60));
  const int lookFrames = static_cast<int>(std::lround(settings.lookSeconds * 60));
  const engine::Vec2 start = Flat(finger->transform().position());
  for (int i = 0; i < reactionFrames - 1; ++i) {
    human->BeforeFrame();
    RunFrames(1);
  }
  EXPECT_EQ(human->keyChanges(), 0);
  EXPECT_EQ(Flat(finger->transform().position()), start);

  // Then, at its next look, it runs at the toe with the run key, and only the human input moves
  // the finger.
  ASSERT_TRUE(Frames([&] { return input->GetKey(engine::Key::W); }, lookFrames + 2));
  EXPECT_TRUE(finger->GetComponent<FingerPlayerInputController>()->enabled());
  ASSERT_TRUE(Frames([&] { return finger->transform().position().y > start.y + 2; }, 60));
  // Keys give eight directions: whatever it holds, the finger's step is along one of them.
  const engine::Vec2 before = Flat(finger->transform().position());
  human->BeforeFrame();
  RunFrames(1);
  const engine::Vec2 step = Flat(finger->transform().position()) - before;
  const float angle = std::atan2(step.y, step.x) * 180 / 3.14159265f;
  EXPECT_NEAR(std::remainder(angle, 45.0f), 0, 0.01f) << angle;
}

TEST_F(HumanLikePlayerTest, ToeAimsByDraggingInItsAreaAndShootsOnRelease) {
  struct Case {
    const char* name;
    bool swipe;
  };
  for (const Case c : {Case{"swipe", true}, Case{"axis", false}}) {
    SCOPED_TRACE(c.name);
    GameConstants::Instance()->useSwipeForShooting = c.swipe;
    Start(HumanLikePlayer::Side::Toe);
    EXPECT_FALSE(match->FingerSelected);
    EXPECT_FALSE(foot->GetComponent<FootPlayerAI>()->enabled());
    EXPECT_TRUE(foot->GetComponent<FootPlayerInputController>()->enabled());
    // The finger stands still off to the side, so the aim has one place to go.
    finger->GetComponent<FingerPlayerAI>()->SetEnabled(false);
    finger->transform().SetPosition({3, -4, 0});
    ASSERT_TRUE(Frames([&] { return foot->shotsFired() >= 3; }, 5 * 60));
    EXPECT_GE(human->releases(), 3);
    const engine::Vec2 toward =
        Flat(finger->transform().position()) - Flat(foot->transform().position());
    EXPECT_LT(DegreesBetween(foot->shootDirection(), toward), 20) << "not aimed at the finger";
  }
}

TEST_F(HumanLikePlayerTest, ToeAimTrailsAFingerThatMoved) {
  Start(HumanLikePlayer::Side::Toe);
  finger->GetComponent<FingerPlayerAI>()->SetEnabled(false);
  const engine::Vec2 toe = Flat(foot->transform().position());
  finger->transform().SetPosition({-4, -6, 0});
  ASSERT_TRUE(Frames(
      [&] {
        return DegreesBetween(foot->shootDirection(), engine::Vec2{-4, -6} - toe) < 8;
      },
      4 * 60));

  // The finger jumps to the other side: the aim holds for the reaction time, then swings over
  // within a second, not at once.
  finger->transform().SetPosition({4, -6, 0});
  const engine::Vec2 target = engine::Vec2{4, -6} - toe;
  int frames = 0;
  while (frames < 120 && DegreesBetween(foot->shootDirection(), target) > 8) {
    human->BeforeFrame();
    RunFrames(1);
    ++frames;
  }
  EXPECT_GE(frames, 15);
  EXPECT_LT(frames, 120);
}

}  // namespace
