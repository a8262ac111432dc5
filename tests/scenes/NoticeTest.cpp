/*
 * Checks that short notices appear, disappear and stay clear of the controls, and that the missing
 * sound device is announced once. The screen tests compare the notice's pill with every control
 * the event system can navigate to on each panel. The sound test forces the device to fail, builds
 * the same small scene twice and counts how often the banner is up.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "scenes/GameSetup.h"
#include "scenes/NoticeBanner.h"
#include "scenes/SoundDeviceNotice.h"
#include "tests/match/MatchFixture.h"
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
    const auto controls = engine::EventSystem::current()->NavigableControls();
    // Guards the loop below, which would pass without checking anything if no control were found.
    EXPECT_FALSE(controls.empty()) << screen;
    // Yardstick for skipping full-panel tap areas: on a screen of 1080 × 1920, or 2,073,600 square
    // units, a control larger than 1,658,880 is left out.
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

}  // namespace
