/*
 * Checks the in-game panel and the game-over panel inside a loaded match scene. Changes are fed in
 * by raising the match's and players' events or by calling the match's scoring methods, and are
 * read back from labels, bars, the world camera and a recording advert service. Switching panels
 * with ShowScreen is what resets the labels, picks the outcome and asks for an advert, so the
 * tests show a panel before checking it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/PlatformServices.h"
#include "engine/platform/RecordingAdverts.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/GameOverScreen.h"
#include "screens/GameScreen.h"
#include "screens/PreloadVideo.h"
#include "tests/match/MatchFixture.h"

namespace {

// The game and game-over panels of the real game scene.
class GameScreensTest : public gametest::MatchFixture {
 protected:
  void SetUp() override {
    // The platform services take ownership and the fixture keeps a plain pointer to the recorder.
    // It goes in before the match loads, so that it is in place for whatever the scene does.
    adverts = &engine().GetSystem<engine::PlatformServices>()->Set(
        std::make_unique<engine::RecordingAdverts>());
    LoadMatch(true);
    // The list is indexed by position: 1 is the game panel and 2 the game-over panel.
    hud = ui->gameScreens[1]->GetComponent<GameScreen>();
    over = ui->gameScreens[2]->GetComponent<GameOverScreen>();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(over, nullptr);
  }

  // Scores set the way a match sets them; the round-over sequences never get to run.
  void Score(int fingerPoints, int footPoints) {
    for (int i = 0; i < fingerPoints; ++i) match->OnFingerPlayerScored();
    for (int i = 0; i < footPoints; ++i) match->OnFootPlayerScored();
  }

  engine::RecordingAdverts* adverts = nullptr;
  GameScreen* hud = nullptr;
  GameOverScreen* over = nullptr;
};

TEST_F(GameScreensTest, TimerLabelShowsMinutesAndTwoDigitSeconds) {
  // 59 and 60 sit on either side of the minute, 5 needs the padding zero, and 600 shows that
  // minutes can take two digits.
  const std::pair<int, const char*> cases[] = {{0, "0:00"},  {5, "0:05"},  {59, "0:59"},
                                               {60, "1:00"}, {90, "1:30"}, {600, "10:00"}};
  for (const auto& [seconds, shown] : cases) {
    hud->UpdateGameTimer(seconds);
    EXPECT_EQ(hud->gameTimerLabel->text, shown) << seconds;
  }
}

TEST_F(GameScreensTest, HudFollowsTheMatchOnceShown) {
  ui->ShowScreen(UIScreen::game);
  EXPECT_EQ(hud->gameTimerLabel->text, "1:00");  // GameConstants.gameTime
  EXPECT_EQ(hud->fingerScoreLabel->text, "0");
  match->onfingerScoreUpdated.Raise(3);
  match->onFootScoreUpdated.Raise(2);
  match->onGameTimerUpdated.Raise(42);
  // Health and ammo arrive as fractions and go unchanged into the bars' fill amounts.
  finger->onPlayerHealthUpdated.Raise(0.75f);
  foot->onPlayerAmmoUpdated.Raise(0.4f);
  EXPECT_EQ(hud->fingerScoreLabel->text, "3");
  EXPECT_EQ(hud->footScoreLabel->text, "2");
  EXPECT_EQ(hud->gameTimerLabel->text, "0:42");
  EXPECT_FLOAT_EQ(hud->fingerPlayerHealthBar->fillAmount, 0.75f);
  EXPECT_FLOAT_EQ(hud->footPlayerAmmoBar->fillAmount, 0.4f);
  // Shown again: subscribed once, labels reset.
  ui->ShowScreen(UIScreen::home);
  ui->ShowScreen(UIScreen::game);
  EXPECT_EQ(hud->fingerScoreLabel->text, "0");
  int raised = 0;
  // A second listener counts the raise, while the label shows that the panel's own listener still
  // works after being hidden and shown again.
  match->onfingerScoreUpdated.Add(&raised, [&](int) { ++raised; });
  match->onfingerScoreUpdated.Raise(1);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(hud->fingerScoreLabel->text, "1");
}

TEST_F(GameScreensTest, GameOverShowsTheScoresAndPlaysTheVideoOfTheOutcome) {
  struct Case {
    int finger, foot;
    const char* shown;
  };
  for (const Case& c : {Case{3, 3, "Draw"}, Case{2, 5, "ToeWin"}, Case{4, 1, "FingerWin"}}) {
    SCOPED_TRACE(c.shown);
    LoadMatch(true);  // a fresh scene: result panels stay up once shown
    // The pointer from SetUp belongs to the scene that LoadMatch has just replaced, so it is
    // fetched again for each case.
    over = ui->gameScreens[2]->GetComponent<GameOverScreen>();
    Score(c.finger, c.foot);
    ui->ShowScreen(UIScreen::gameOver);
    EXPECT_EQ(over->fingerScoreLabel->text, std::to_string(c.finger));
    EXPECT_EQ(over->footScoreLabel->text, std::to_string(c.foot));
    // All three results are checked each time, so the two that do not match the outcome must be
    // hidden. The match is made by object name.
    for (const auto* result : {&over->Draw, &over->ToeWin, &over->FingerWin}) {
      const std::string name = (*result)->gameObject().name;
      EXPECT_EQ((*result)->panel->activeInHierarchy(), name == c.shown) << name;
    }
  }
}

// The panel is opaque: the world is not drawn under it (its pictures' uploads can go), and is
// drawn again once another panel shows.
TEST_F(GameScreensTest, TheWorldIsNotDrawnUnderTheGameOverPanel) {
  // Held across the panel changes, so the same camera is checked while it is switched off.
  engine::Camera* world = engine::Camera::main(engine());
  ASSERT_NE(world, nullptr);
  ui->ShowScreen(UIScreen::game);
  EXPECT_TRUE(world->enabled());
  ui->ShowScreen(UIScreen::gameOver);
  EXPECT_FALSE(world->enabled());
  ui->ShowScreen(UIScreen::game);
  EXPECT_TRUE(world->enabled());
}

TEST_F(GameScreensTest, EveryShowingOfGameOverAsksForAnAdvertAndShowsOnlyAReadyOne) {
  ui->ShowScreen(UIScreen::gameOver);
  // The recorder is not ready yet: the panel asks once and shows nothing.
  EXPECT_EQ(adverts->queries().size(), 1u);
  EXPECT_TRUE(adverts->shown().empty());
  adverts->SetReady(true);
  // Leaving the game-over panel first makes the next call a new showing, which brings the second
  // query.
  ui->ShowScreen(UIScreen::game);
  ui->ShowScreen(UIScreen::gameOver);
  // The count is asserted because the next line reads the second entry.
  ASSERT_EQ(adverts->queries().size(), 2u);
  EXPECT_EQ(adverts->queries()[1], engine::Adverts::kGameOverPlacement);
  ASSERT_EQ(adverts->shown().size(), 1u);
  EXPECT_EQ(adverts->shown()[0], engine::Adverts::kGameOverPlacement);
}

}  // namespace
