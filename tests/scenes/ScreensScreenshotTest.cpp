#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/Video.h"
#include "match/Bullet.h"
#include "match/FingerPlayerAI.h"
#include "match/FootPlayerAI.h"
#include "scenes/GameLook.h"
#include "screens/HomeScreen.h"
#include "tests/match/MatchFixture.h"
#include "tests/scenes/NotingLobby.h"
#include "tests/scenes/PixelRegion.h"
#include "tests/scenes/UiClicks.h"
#include "tests/support/ReviewShot.h"

namespace {

using gametest::Region;
using gametest::ShareNear;

// Every screen drawn offscreen at 540 × 960 and checked by what must show in its parts of the
// picture. The pictures are kept in screenshots/ beside the test program, to look at.
class ScreensScreenshotTest : public gametest::MatchFixture {
 protected:
  // Drawing is switched on only for the picture: software drawing of every frame is slow.
  ScreensScreenshotTest() : render(engine().AddSystem<engine::RenderSystem>(540, 960)) {
    render.SetDrawingEnabled(false);
  }

  engine::RenderSystem::Pixels Shot(const std::string& name) {
    return testsupport::ReviewShot(engine(), render, name);
  }

  void Menu() {
    RegisterScenes(engine());
    engine().LoadSceneNow(GameMode::kMainMenuScene);
    RunFrames(1);
  }

  engine::RenderSystem& render;
};

TEST_F(ScreensScreenshotTest, MainMenuShowsTheTitleTheModesAndTheSoundSwitch) {
  Menu();
  const auto p = Shot("menu");
  EXPECT_GT(ShareNear(p, {0.1f, 0.1f, 0.9f, 0.18f}, GameLook::kFinger, 40), 0.15f);  // the title
  EXPECT_GT(ShareNear(p, {0.2f, 0.23f, 0.8f, 0.31f}, GameLook::kToe, 40), 0.15f);
  EXPECT_GT(ShareNear(p, {0.2f, 0.41f, 0.8f, 0.47f}, GameLook::kAccent), 0.5f);  // 1 PLAYER
  EXPECT_GT(ShareNear(p, {0.2f, 0.53f, 0.8f, 0.59f}, GameLook::kFinger), 0.5f);  // 2 PLAYERS
  EXPECT_GT(ShareNear(p, {0.2f, 0.65f, 0.8f, 0.71f}, GameLook::kToe), 0.5f);     // ONLINE
  EXPECT_GT(ShareNear(p, {0.3f, 0.84f, 0.7f, 0.89f}, GameLook::kQuiet), 0.4f);   // sound
}

TEST_F(ScreensScreenshotTest, OnlineCodePageShowsTheBoxesTheKeypadAndJoin) {
  engine().AddSystem<gametest::NotingLobby>();
  Menu();
  gametest::Click(engine(), "MainMenu", "Online");
  gametest::Click(engine(), "MainMenu", "OnlinePanel/Choice/Join");
  const auto p = Shot("online_code");
  // Opaque over the menu: none of its buttons shows through.
  EXPECT_LT(ShareNear(p, {0.2f, 0.41f, 0.8f, 0.47f}, GameLook::kAccent), 0.01f);
  EXPECT_GT(ShareNear(p, {0.1f, 0.19f, 0.9f, 0.23f}, GameLook::kCard), 0.4f);     // the eight boxes
  EXPECT_GT(ShareNear(p, {0.05f, 0.34f, 0.95f, 0.72f}, GameLook::kQuiet), 0.3f);  // the keypad
  // JOIN is dimmed until the code is whole; BACK beside it is not.
  EXPECT_LT(ShareNear(p, {0.55f, 0.85f, 0.9f, 0.89f}, GameLook::kFinger), 0.05f);
  EXPECT_GT(ShareNear(p, {0.08f, 0.85f, 0.38f, 0.89f}, GameLook::kQuiet), 0.5f);
}

TEST_F(ScreensScreenshotTest, WaitingPanelsOfferTheSidesOrTheTaps) {
  LoadMatch(true);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  auto p = Shot("character_select");
  EXPECT_GT(ShareNear(p, {0.2f, 0.36f, 0.8f, 0.43f}, GameLook::kFinger), 0.5f);
  EXPECT_GT(ShareNear(p, {0.2f, 0.5f, 0.8f, 0.56f}, GameLook::kToe), 0.5f);
  EXPECT_GT(ShareNear(p, {0.3f, 0.76f, 0.7f, 0.79f}, GameLook::kQuiet), 0.3f);  // tuning entry
  // Nothing covers the finger at its start, under the buttons: its mint, dimmed by the panel.
  EXPECT_GT(ShareNear(p, {0.45f, 0.84f, 0.55f, 0.9f}, engine::Color(0.094f, 0.26f, 0.227f), 12),
            0.1f);

  LoadMatch(false);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::TapHere); }, 5));
  p = Shot("tap_here");
  EXPECT_GT(ShareNear(p, {0.2f, 0.26f, 0.8f, 0.34f}, GameLook::kToe), 0.5f);
  EXPECT_GT(ShareNear(p, {0.2f, 0.65f, 0.8f, 0.73f}, GameLook::kFinger), 0.5f);
}

TEST_F(ScreensScreenshotTest, HomeShowsTheTuningPanelAndTheArenaCarousel) {
  LoadMatch(true);
  ui->ShowScreen(UIScreen::home);
  auto p = Shot("home");
  // Slider fills in gold down the middle rows, the play button at the bottom.
  EXPECT_GT(ShareNear(p, {0.4f, 0.15f, 0.85f, 0.6f}, engine::Color(1, 0.776f, 0.227f)), 0.02f);
  // Opaque: the field's frame line and the waiting panel's buttons do not show at the sides.
  EXPECT_GT(ShareNear(p, {0.0f, 0.25f, 0.05f, 0.95f}, GameLook::kOpaqueBackdrop, 1), 0.99f);
  EXPECT_GT(ShareNear(p, {0.55f, 0.78f, 0.9f, 0.84f}, GameLook::kAccent), 0.5f);

  ui->gameScreens[0]->GetComponent<HomeScreen>()->ShowArenaSelectionScreen(true);
  RunSeconds(1);  // the strip glides to the selected card
  p = Shot("arena_selection");
  // The carousel covers the tuning rows: the centre card's picture is not the backdrop.
  EXPECT_LT(ShareNear(p, {0.3f, 0.35f, 0.7f, 0.6f}, GameLook::kBackdrop, 10), 0.5f);
  // A card shows whole, clear of the window's edges (a card flush with an edge reads as cut),
  // or not at all.
  engine::GameObject* cards =
      gametest::UiObject(engine(), "Canvas", "Home/ArenaSelection/Carousel/Cards");
  ASSERT_NE(cards, nullptr);
  const auto width = static_cast<float>(engine().screen().width);
  int whole = 0;
  for (engine::Transform* card : cards->transform().children()) {
    if (!card->gameObject().activeInHierarchy()) continue;
    const auto corners =
        card->gameObject().GetComponent<engine::RectTransform>()->GetScreenCorners();
    const float left = corners[0].x, right = corners[2].x;
    const float margin = 0.02f * width;
    const bool inside = left >= margin && right <= width - margin;
    const bool outside = right <= 0 || left >= width;
    EXPECT_TRUE(inside || outside)
        << card->gameObject().name << " from " << left << " to " << right;
    whole += inside ? 1 : 0;
  }
  EXPECT_GE(whole, 2) << "the centre card and a neighbour";
}

TEST_F(ScreensScreenshotTest, GameShowsTheHudAndBulletsInFlight) {
  LoadMatch(true);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  finger->GetComponent<FingerPlayerAI>()->SetEnabled(true);
  foot->GetComponent<FootPlayerAI>()->SetEnabled(true);
  match->StartPlaying();
  ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 5));
  const auto flying = [&] {
    for (Bullet* b : engine().FindObjectsOfType<Bullet>())
      if (b->GetComponent<engine::Rigidbody2D>()->velocity().Magnitude() > 1 &&
          b->transform().position().y < 4)  // well away from the foot
        return b;
    return static_cast<Bullet*>(nullptr);
  };
  ASSERT_TRUE(RunUntil([&] { return flying() != nullptr; }, 10));
  const auto p = Shot("game");
  EXPECT_GT(ShareNear(p, {0.6f, 0.1f, 0.94f, 0.108f}, GameLook::kToe, 40), 0.3f);        // ammo
  EXPECT_GT(ShareNear(p, {0.26f, 0.965f, 0.74f, 0.978f}, GameLook::kFinger, 40), 0.3f);  // health
  Bullet* bullet = flying();
  ASSERT_NE(bullet, nullptr);
  auto* camera = engine().FindObjectOfType<engine::Camera>();
  const engine::Vec3 at = camera->WorldToScreenPoint(bullet->transform().position());
  // Screen points are in the engine's screen units from the bottom left; the picture is in its
  // own pixels from the top left.
  const float scale = static_cast<float>(p.width) / static_cast<float>(engine().screen().width);
  const int x = static_cast<int>(at.x * scale);
  const int y = p.height - static_cast<int>(at.y * scale);
  EXPECT_GT(gametest::BrightPixels(p, x, y, 10), 8) << "bullet at " << x << "," << y;
}

TEST_F(ScreensScreenshotTest, GameOverShowsTheScoresAndTheResultVideo) {
  engine().GetSystem<engine::Video>()->SetDecodingEnabled(true);
  GameConstants::Instance()->gameTime = 2;
  LoadMatch(true);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  match->StartPlaying();
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::gameOver); }, 10));
  RunSeconds(0.5f);
  const auto p = Shot("game_over");
  EXPECT_GT(ShareNear(p, {0.2f, 0.05f, 0.8f, 0.1f}, GameLook::kPaper, 40), 0.1f);  // GAME OVER
  EXPECT_GT(ShareNear(p, {0.2f, 0.15f, 0.4f, 0.26f}, GameLook::kToe, 40), 0.05f);  // toe's score
  // Against the computer it says how the human did, under the title.
  EXPECT_GT(ShareNear(p, {0.3f, 0.12f, 0.7f, 0.16f}, GameLook::kAccent, 40), 0.05f);
  // Opaque: nothing of the field shows beside the scores and the video (the field has its
  // frame line and the fighters there).
  EXPECT_GT(ShareNear(p, {0.0f, 0.3f, 0.12f, 0.75f}, GameLook::kOpaqueBackdrop, 3), 0.99f);
  EXPECT_GT(ShareNear(p, {0.88f, 0.3f, 1.0f, 0.75f}, GameLook::kOpaqueBackdrop, 3), 0.99f);
  // The video panel shows a picture, not the empty frame.
  EXPECT_LT(ShareNear(p, {0.3f, 0.5f, 0.7f, 0.65f}, GameLook::kCard, 6), 0.5f);
  EXPECT_GT(ShareNear(p, {0.56f, 0.88f, 0.9f, 0.93f}, GameLook::kAccent), 0.4f);  // play again
}

TEST_F(ScreensScreenshotTest, StoppedTimeShowsPausedOverTheGameUntilItRuns) {
  LoadMatch(true);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  const gametest::Region banner{0.2f, 0.44f, 0.8f, 0.5f};
  const auto before = Shot("before_pause");
  EXPECT_LT(ShareNear(before, banner, GameLook::kPaper, 30), 0.02f);
  // The window stops time when it loses the focus; the frame drawn then is the one it keeps.
  engine().SetTimeScale(0);
  const auto paused = Shot("paused");
  EXPECT_GT(ShareNear(paused, banner, GameLook::kPaper, 30), 0.1f) << "PAUSED";
  engine().SetTimeScale(1);
  const auto resumed = Shot("resumed");
  EXPECT_LT(ShareNear(resumed, banner, GameLook::kPaper, 30), 0.02f);
}

}  // namespace
