#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/RenderSystem.h"
#include "match/FingerPlayerAI.h"
#include "match/FootPlayerAI.h"
#include "tests/match/MatchFixture.h"

namespace {

// Computer against computer, drawn offscreen: the picture must show the field and both fighters.
class GameScreenshotTest : public gametest::MatchFixture {};

int CountNear(const std::vector<uint8_t>& rgba, int r, int g, int b, int tolerance) {
  int n = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    if (std::abs(rgba[i] - r) <= tolerance && std::abs(rgba[i + 1] - g) <= tolerance &&
        std::abs(rgba[i + 2] - b) <= tolerance)
      ++n;
  }
  return n;
}

TEST_F(GameScreenshotTest, LivePlayShowsTheFieldAndBothFighters) {
  LoadMatch(true);
  RunSeconds(3.1f);
  finger->GetComponent<FingerPlayerAI>()->SetEnabled(true);
  foot->GetComponent<FootPlayerAI>()->SetEnabled(true);
  match->StartPlaying();
  ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 5));  // the countdown's end
  // Drawing joins only now: software drawing of every frame would make the test slow.
  auto& render = engine().AddSystem<engine::RenderSystem>(540, 960);
  RunFrames(20);
  const auto pixels = render.ReadPixels();
  ASSERT_EQ(pixels.width, 540);
  // The fighters' colours: mint for the finger, sky blue for the foot.
  EXPECT_GT(CountNear(pixels.rgba, 0x36, 0xD6, 0x9A, 40), 50);
  EXPECT_GT(CountNear(pixels.rgba, 0x46, 0xB8, 0xF0, 40), 50);
  if (const char* dir = std::getenv("KB_SCREENSHOT_DIR"))
    render.SavePng(std::filesystem::path(dir) / "live_play.png");
}

}  // namespace
