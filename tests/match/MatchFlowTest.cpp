/*
 * Follows a match from loading through the ready overlay, waiting panel, countdown, play and
 * points to game over or a restart. Tests that need live play keep to one order: load, run 3.1 s
 * to get past the ready overlay, start the countdown, then wait for play to be released. After
 * that they score by direct calls and watch the panels, clock, listeners and log. The waits have a
 * time limit, so a state that never comes fails the test instead of hanging it. The tests on
 * health and hit effects need only the loaded scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/render/ParticleSystem.h"
#include "tests/match/MatchFixture.h"

namespace {

class MatchFlowTest : public gametest::MatchFixture {};

TEST_F(MatchFlowTest, ReadyOverlayForThreeSecondsThenTheWaitingPanelOfTheMode) {
  for (bool vsAI : {true, false}) {
    SCOPED_TRACE(vsAI ? "against the computer" : "two players");
    LoadMatch(vsAI);
    EXPECT_TRUE(match->Render->gameObject().activeSelf());
    EXPECT_EQ(VisiblePanels(), 0);
    // The two runs end at 2.9 s and 3.1 s, on either side of the three-second mark, so they pin
    // down the change without depending on the exact frame.
    RunSeconds(2.9f);
    EXPECT_EQ(VisiblePanels(), 0);
    RunSeconds(0.2f);
    EXPECT_FALSE(match->Render->gameObject().activeSelf());
    EXPECT_EQ(VisiblePanels(), 1);
    EXPECT_TRUE(Shown(vsAI ? UIScreen::CharacterSelect : UIScreen::TapHere));
  }
}

TEST_F(MatchFlowTest, SecondTapStartsTheCountdownAndItsEndStartsPlay) {
  LoadMatch(false);
  RunSeconds(3.1f);
  // One tap is not enough: the waiting panel stays until the second.
  match->CheckReady();
  EXPECT_TRUE(Shown(UIScreen::TapHere));
  match->CheckReady();
  EXPECT_EQ(VisiblePanels(), 0);
  EXPECT_FALSE(match->AIActive);
  // A third tap in the same waiting period changes nothing.
  match->CheckReady();
  ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 5));
  EXPECT_TRUE(Shown(UIScreen::game));
  EXPECT_TRUE(ui->ScoreBoard->activeSelf());
  EXPECT_TRUE(foot->canShoot);
  // Read on the frame that released play, before the clock has taken its first second off.
  EXPECT_EQ(match->secondsLeft(), GameConstants::Instance()->gameTime);
}

TEST_F(MatchFlowTest, ClockRunsOutIntoGameOverWithTheRightOverlay) {
  struct Case {
    int finger;
    int foot;
    const char* overlay;
  };
  for (Case c : {Case{0, 0, "Draw"}, Case{3, 1, "FingerWin"}, Case{1, 2, "ToeWin"}}) {
    SCOPED_TRACE(c.overlay);
    GameConstants::Instance()->gameTime = 3;
    // The log would otherwise carry the previous case's game-over line into the exact counts
    // below.
    log_.Clear();
    LoadMatch(true);
    RunSeconds(3.1f);
    match->StartPlaying();
    ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 5));
    // The points come back to back with no frame between them, so all of them must count even
    // while a round-over is already running.
    for (int i = 0; i < c.finger; ++i) match->OnFingerPlayerScored();
    for (int i = 0; i < c.foot; ++i) match->OnFootPlayerScored();
    // The clock pauses for round-overs; give it time to run out.
    ASSERT_TRUE(RunUntil([&] { return match->isGameOver(); }, 30));
    EXPECT_TRUE(Shown(UIScreen::gameOver));
    EXPECT_FALSE(ui->ScoreBoard->activeSelf());
    EXPECT_TRUE(match->Render->gameObject().activeSelf());
    // All four overlays are checked, not just the expected one, so a leftover from the ready phase
    // would show up.
    for (const char* name : {"Ready", "FingerWin", "ToeWin", "Draw"}) {
      const auto* overlay = match->Render->transform().Find(name);
      ASSERT_NE(overlay, nullptr);
      EXPECT_EQ(overlay->gameObject().activeSelf(), std::string(name) == c.overlay) << name;
    }
    EXPECT_EQ(log().Count(engine::LogLevel::Info, "game over: finger " + std::to_string(c.finger) +
                                                      ", foot " + std::to_string(c.foot)),
              1);
    // Points after the end are ignored, and end nothing again.
    match->OnFingerPlayerScored();
    EXPECT_EQ(match->FingerPlayerScore(), c.finger);
    EXPECT_EQ(log().Count(engine::LogLevel::Info, "game over:"), 1);
  }
}

TEST_F(MatchFlowTest, NoPointClockEndsExactlyGameTimeAfterTheCountdown) {
  GameConstants::Instance()->gameTime = 3;
  LoadMatch(true);
  RunSeconds(3.1f);
  match->StartPlaying();
  ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 5));
  const double released = engine().time().time;
  std::vector<int> ticks;
  // The full value 3 is not among the ticks: the first notice comes after one second, with 2 left.
  match->onGameTimerUpdated.Add(&ticks, [&](int s) { ticks.push_back(s); });
  ASSERT_TRUE(RunUntil([&] { return match->isGameOver(); }, 10));
  EXPECT_EQ(ticks, (std::vector<int>{2, 1, 0}));
  // The 0.05 s covers the few frames by which the release and the end can be noticed late.
  EXPECT_NEAR(engine().time().time - released, 3.0, 0.05);
}

TEST_F(MatchFlowTest, ZeroGameTimeEndsAtTheClocksFirstStep) {
  GameConstants::Instance()->gameTime = 0;
  LoadMatch(true);
  RunSeconds(3.1f);
  match->StartPlaying();
  // Waits for the end itself rather than for play, since with nothing on the clock play may be
  // over almost as soon as it starts.
  ASSERT_TRUE(RunUntil([&] { return match->isGameOver(); }, 5));
  EXPECT_EQ(match->FingerPlayerScore() + match->FootPlayerScore(), 0);
}

TEST_F(MatchFlowTest, PointsRunTheirRoundOverSequencesThenRestartTheRound) {
  LoadMatch(true);
  RunSeconds(3.1f);
  match->StartPlaying();
  ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 5));

  // The finger reaches the foot: kick, slash 0.4 s later, contact 0.1 s after, 1 s, restart.
  std::vector<int> fingerScores;
  match->onfingerScoreUpdated.Add(&fingerScores, [&](int s) { fingerScores.push_back(s); });
  match->OnFingerPlayerScored();
  // No frame has run yet, so the listener must have been called from within OnFingerPlayerScored.
  EXPECT_EQ(fingerScores, (std::vector<int>{1}));
  EXPECT_TRUE(match->isTimerPaused());
  EXPECT_FALSE(foot->canShoot);
  // The checks fall at 0.38 s, 0.43 s and 0.53 s after the point, just around the slash at 0.4 s
  // and the contact at 0.5 s. The next second ends at 1.53 s, just past the restart at 1.5 s.
  RunSeconds(0.38f);
  EXPECT_FALSE(finger->slash->isPlaying());
  RunSeconds(0.05f);
  EXPECT_TRUE(finger->slash->isPlaying());
  EXPECT_FALSE(finger->Contact->isPlaying());
  RunSeconds(0.1f);
  EXPECT_TRUE(finger->Contact->isPlaying());
  // Restart: both fighters back, health full, countdown, then released again.
  RunSeconds(1.0f);
  EXPECT_EQ(finger->GetPlayerHealth(), 1.0f);
  EXPECT_TRUE(Shown(UIScreen::game));
  // The point switched the foot's shooting off, so waiting for canShoot as well makes sure the new
  // round has really released it.
  ASSERT_TRUE(RunUntil([&] { return match->AIActive && foot->canShoot; }, 5));
  EXPECT_FALSE(match->isTimerPaused());

  // The foot wears the finger down: celebrate after 0.5 s, restart 1 s later.
  match->OnFootPlayerScored();
  EXPECT_EQ(match->FootPlayerScore(), 1);
  // Ends at 1.45 s, just short of the restart at 0.5 + 1 = 1.5 s, so the clock must still be
  // paused.
  RunSeconds(1.45f);
  EXPECT_TRUE(match->isTimerPaused());
  ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 5));
}

TEST_F(MatchFlowTest, RestartDuringPlayResetsScoresAndClock) {
  LoadMatch(true);
  RunSeconds(3.1f);
  match->StartPlaying();
  ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 5));
  match->OnFingerPlayerScored();
  // Outlasts the 1.5 s round-over sequence, so the restart below does not cut into it.
  RunSeconds(2);
  std::vector<int> scores;
  match->onfingerScoreUpdated.Add(&scores, [&](int s) { scores.push_back(s); });
  match->onFootScoreUpdated.Add(&scores, [&](int s) { scores.push_back(s); });
  match->RestartGame();
  EXPECT_EQ(match->FingerPlayerScore(), 0);
  EXPECT_EQ(match->secondsLeft(), GameConstants::Instance()->gameTime);
  // Without this check the loop below would pass even if no listener had been called.
  EXPECT_FALSE(scores.empty());
  for (int s : scores) EXPECT_EQ(s, 0);
  ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 5));
}

TEST_F(MatchFlowTest, HealthFallsAtTheHitThat32BitFloatArithmeticGives) {
  struct Case {
    float damage;
    int hitsToFall;
  };
  // Health starts at 1 and loses the damage hit by hit. Four times 0.25 is exact, but five times
  // 0.2 leaves a sliver above zero in 32-bit floats, so a sixth hit is needed; ten times 0.1 ends
  // at or just below zero. Changing the type or the order of the arithmetic can shift these
  // counts.
  for (Case c : {Case{0.25f, 4}, Case{0.2f, 6}, Case{0.1f, 10}}) {
    SCOPED_TRACE(c.damage);
    LoadMatch(true);
    int falls = 0;
    finger->onPlayerDied.Add(&falls, [&] { ++falls; });
    finger->Reset();
    int hits = 0;
    // The cap of 20 ends the loop should health never reach zero.
    while (finger->GetPlayerHealth() > 0 && hits < 20) {
      finger->OnPlayerHit(c.damage);
      ++hits;
    }
    EXPECT_EQ(hits, c.hitsToFall);
    EXPECT_EQ(falls, 1);
    EXPECT_GE(finger->playerDeathIndicator->color.a, 1.0f);
    finger->OnPlayerHit(c.damage);  // a fallen fighter takes no more hits
    EXPECT_EQ(falls, 1);
  }
}

TEST_F(MatchFlowTest, HitEffectPoolHoldsOneHiddenEffectPerBulletType) {
  LoadMatch(true);
  ASSERT_EQ(match->hitEffects().size(), 3u);
  for (const auto& effect : match->hitEffects()) EXPECT_FALSE(effect->activeSelf());
  match->PlayHitEffect(1, {1, 2, 0});
  // The same type again moves its one effect to the new place instead of showing a second one.
  match->PlayHitEffect(1, {-1, 3, 0});
  const auto& effect = match->hitEffects()[1];
  EXPECT_TRUE(effect->activeSelf());
  EXPECT_EQ(effect->transform().position(), (engine::Vec3{-1, 3, 0}));
  match->ResetHitEffects();
  EXPECT_FALSE(effect->activeSelf());
}

TEST_F(MatchFlowTest, ASecondHitOfTheSameTypeRestartsTheEffectsBurstAndSoundWhereItLanded) {
  LoadMatch(true);
  // The cast is not checked at run time, so this test depends on the engine running with the
  // headless backend, which counts the sounds played.
  auto& backend =
      static_cast<engine::HeadlessAudioBackend&>(engine().GetSystem<engine::Audio>()->backend());
  match->PlayHitEffect(0, {1, 2, 0});
  const auto& effect = match->hitEffects()[0];
  auto* burst =
      effect->transform().GetChild(0)->gameObject().GetComponent<engine::ParticleSystem>();
  ASSERT_NE(burst, nullptr);
  const int sounds = backend.CountPlays();
  // Lets the burst's time move off zero, so that a time of 0 after the second hit proves a
  // restart.
  RunSeconds(0.2f);
  ASSERT_TRUE(burst->isPlaying());
  const int before = burst->particleCount();
  match->PlayHitEffect(0, {-1, 3, 0});
  EXPECT_EQ(burst->time(), 0.0f);
  int atSecond = 0;
  // No frame has run since the second hit, so its new particles still sit where they were emitted,
  // within 0.001 of the new place. The total must grow too, which means the first hit's particles
  // are kept.
  for (const auto& p : burst->particles())
    atSecond += (p.position - engine::Vec3{-1, 3, 0}).Magnitude() < 1e-3f ? 1 : 0;
  EXPECT_GT(atSecond, 0);
  EXPECT_GT(burst->particleCount(), before);
  EXPECT_GT(backend.CountPlays(), sounds);
}

}  // namespace
