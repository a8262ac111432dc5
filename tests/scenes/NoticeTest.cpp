#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "scenes/BuildList.h"
#include "scenes/FieldBorders.h"
#include "scenes/GameLook.h"
#include "scenes/GameSetup.h"
#include "scenes/NoticeBanner.h"
#include "scenes/SoundDeviceNotice.h"
#include "tests/match/MatchFixture.h"
#include "tests/scenes/UiClicks.h"
#include "tests/support/HeadlessFixture.h"

namespace {

struct ScreenBox {
  float left, bottom, right, top;
};

// The object must have a RectTransform. Its opposite corners give the box in screen units.
ScreenBox BoxOf(const engine::GameObject& object) {
  const auto corners = object.GetComponent<engine::RectTransform>()->GetScreenCorners();
  return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

// Strict comparisons, so a control that merely touches the pill's edge is not covered.
bool Overlap(const ScreenBox& a, const ScreenBox& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// The notices the game shows the player, and where.
class NoticeTest : public gametest::MatchFixture {
 protected:
  // Looks the banner up on every call, since loading another scene replaces it. The scene must
  // contain one.
  NoticeBanner& Banner() { return *engine().FindObjectOfType<NoticeBanner>(); }

  // No control of the screen as it is now lies under the notice's pill.
  void ExpectNoControlUnder(const char* screen) {
    const ScreenBox pill = BoxOf(*Banner().pill);
    const auto controls = engine::EventSystem::current(engine())->NavigableControls();
    EXPECT_FALSE(controls.empty()) << screen;
    const auto screenArea =
        static_cast<float>(engine().screen().width) * static_cast<float>(engine().screen().height);
    for (engine::Selectable* control : controls) {
      const ScreenBox box = BoxOf(control->gameObject());
      // A tap area spanning the panel (the splash) is under everything by design.
      if ((box.right - box.left) * (box.top - box.bottom) > 0.8f * screenArea) continue;
      EXPECT_FALSE(Overlap(pill, box))
          << screen << ": the notice covers " << control->gameObject().name;
    }
  }
};

TEST_F(NoticeTest, ANoticeShowsItsTextThenGoesAndCoversNoButtonOnAnyScreen) {
  RegisterScenes(engine());
  engine().LoadSceneNow(GameMode::kMainMenuScene);
  RunFrames(1);
  ASSERT_TRUE(NoticeBanner::Show(engine(), "Screenshot saved: screenshot-1.png"));
  RunFrames(1);
  EXPECT_TRUE(Banner().pill->activeInHierarchy());
  EXPECT_EQ(Banner().label->text, "Screenshot saved: screenshot-1.png");
  ExpectNoControlUnder("menu");
  RunSeconds(3);
  EXPECT_FALSE(Banner().pill->activeInHierarchy()) << "gone after its time";

  LoadMatch(true);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  ASSERT_TRUE(NoticeBanner::Show(engine(), "Screenshot saved"));
  ExpectNoControlUnder("character select");
  for (UIScreen screen : {UIScreen::home, UIScreen::game, UIScreen::gameOver, UIScreen::TapHere}) {
    // Panels are switched directly, as only the layout matters here. The frame that follows lets
    // the new panel settle before its controls are listed.
    ui->ShowScreen(screen);
    RunFrames(1);
    ExpectNoControlUnder(("screen " + std::to_string(static_cast<int>(screen))).c_str());
  }
}

// During play a notice sits off the field and off the HUD: drawn, it changes no pixel of the field,
// the score strip, the ammunition or the health (the fighters, which idle, left aside), and its
// own pixels lie in the band left of the toe.
TEST_F(NoticeTest, DuringPlayANoticeChangesNoPixelOfTheFieldOrTheHud) {
  // Drawn from the start, so the canvases are drawn too.
  auto& render = engine().AddSystem<engine::RenderSystem>(540, 960);
  LoadMatch(false);
  RunSeconds(3.1f);
  match->CheckReady();
  match->CheckReady();
  ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 5));
  RunFrames(30);  // the finger's stick has faded in
  const auto before = render.ReadPixels();
  ASSERT_TRUE(NoticeBanner::Show(engine(), "Screenshot saved: screenshot-12.png"));
  RunFrames(1);
  const auto after = render.ReadPixels();
  ASSERT_EQ(before.rgba.size(), after.rgba.size());
  const ScreenBox pill = BoxOf(*Banner().pill);
  // Screen boxes (pixels from the bottom left) of what must stay as it was.
  auto* camera = engine::Camera::main(engine());
  const auto world = [&](float x0, float y0, float x1, float y1) {
    const engine::Vec3 a = camera->WorldToScreenPoint({x0, y0, 0});
    const engine::Vec3 b = camera->WorldToScreenPoint({x1, y1, 0});
    return ScreenBox{a.x, a.y, b.x, b.y};
  };
  std::vector<std::pair<std::string, ScreenBox>> kept = {
      {"field", world(fieldborders::kLeft, fieldborders::kBottom, fieldborders::kRight,
                      fieldborders::kTop)}};
  for (const char* path : {"ScoreBoard/Strip", "Game/FootAmmo", "Game/FootAmmoCaption",
                           "Game/FingerHealth", "Game/FingerHealthCaption"})
    kept.emplace_back(path, BoxOf(*gametest::UiObject(engine(), "Canvas", path)));
  const float sx = static_cast<float>(engine().screen().width) / static_cast<float>(after.width);
  const float sy = static_cast<float>(engine().screen().height) / static_cast<float>(after.height);
  // The fighters idle (a small bob), so their own boxes may change anyway.
  const auto nearFighter = [&](float x, float y) {
    for (const engine::Transform* t : {&finger->transform(), &foot->transform()}) {
      const engine::Vec3 at = camera->WorldToScreenPoint(t->position());
      if (std::abs(x - at.x) < 45 * sx && std::abs(y - at.y) < 45 * sy) return true;
    }
    return false;
  };
  int changed = 0, insidePill = 0;
  std::vector<int> changedIn(kept.size(), 0);
  for (int row = 0; row < after.height; ++row) {
    for (int col = 0; col < after.width; ++col) {
      const size_t i = (static_cast<size_t>(row) * after.width + col) * 4;
      if (std::equal(&before.rgba[i], &before.rgba[i] + 3, &after.rgba[i])) continue;
      // Screenshots run from the top row down; screen boxes from the bottom up, in the
      // screen's own pixels.
      const float x = (static_cast<float>(col) + 0.5f) * sx;
      const float y = (static_cast<float>(after.height - row) - 0.5f) * sy;
      ++changed;
      if (x >= pill.left && x <= pill.right && y >= pill.bottom && y <= pill.top) ++insidePill;
      if (nearFighter(x, y)) continue;
      for (size_t k = 0; k < kept.size(); ++k) {
        const ScreenBox& b = kept[k].second;
        if (x >= b.left && x <= b.right && y >= b.bottom && y <= b.top) ++changedIn[k];
      }
    }
  }
  EXPECT_GT(changed, 500) << "the notice was not drawn";
  EXPECT_GE(insidePill, changed * 95 / 100);
  for (size_t k = 0; k < kept.size(); ++k)
    EXPECT_EQ(changedIn[k], 0) << "the notice changed pixels of " << kept[k].first;
}

// Without a sound device the menu says so once in a run, however often the player comes back.
class SoundDeviceNoticeTest : public testsupport::HeadlessFixture {};

TEST_F(SoundDeviceNoticeTest, NoDeviceIsToldOnceARun) {
  // A driver that does not exist: the device cannot be opened.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // The driver name is set before the audio system is created, so that opening the device fails.
  auto& audio = engine().AddSystem<engine::Audio>(std::make_unique<engine::SdlAudioBackend>());
  audio.SetAssetsFolder(ShippedAssetsFolder() / "sounds");
  int shown = 0;
  // Each pass stands for one visit to the menu with a new scene and banner. The record of having
  // told the player must therefore outlive the scene.
  for (int visit = 0; visit < 2; ++visit) {
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      BuildNoticeBanner(e, -545);
      SoundDeviceNotice::AddOnce(e);
    });
    RunFrames(1);
    auto* banner = engine().FindObjectOfType<NoticeBanner>();
    ASSERT_NE(banner, nullptr);
    // The text is checked only when a notice is up. The total after the loop decides whether it
    // appeared the right number of times.
    if (banner->showing()) {
      ++shown;
      EXPECT_EQ(banner->label->text, SoundDeviceNotice::kText);
    }
  }
  // The variable belongs to the whole process, so it is removed before other tests open audio.
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(shown, 1);
}

TEST_F(SoundDeviceNoticeTest, WithoutADeviceTheSwitchReadsOffAndCannotBeTurnedOn) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto& audio = engine().AddSystem<engine::Audio>(std::make_unique<engine::SdlAudioBackend>());
  audio.SetAssetsFolder(ShippedAssetsFolder() / "sounds");
  RegisterGameTypes(engine());
  RegisterScenes(engine());
  engine().LoadSceneNow(GameMode::kMainMenuScene);
  RunFrames(2);
  unsetenv("SDL_AUDIODRIVER");
  engine::GameObject* on = gametest::UiObject(engine(), "MainMenu", "Sound/audioOff");
  engine::GameObject* off = gametest::UiObject(engine(), "MainMenu", "Sound/audioOn");
  engine::GameObject* why = gametest::UiObject(engine(), "MainMenu", "Sound/audioOn/NoSoundDevice");
  ASSERT_TRUE(on && off && why);
  EXPECT_FALSE(on->activeSelf()) << "SOUND: ON shows without a device";
  ASSERT_TRUE(off->activeSelf());
  EXPECT_EQ(GameLook::Caption(*off->GetComponent<engine::Button>())->text, "SOUND: OFF");
  EXPECT_FALSE(off->GetComponent<engine::Button>()->interactable);
  EXPECT_TRUE(why->activeSelf());
}

}  // namespace
