/*
 * Runs the program's headless mode on a small scene of known colours and reads the screenshot back
 * from disk to check its size and pixels. The scene is passed to RunHeadless as a function, so no
 * game assets are needed. Failures are judged by the returned exit code.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color32;

void AddSquare(engine::Engine& e, Color32 color, engine::Vec3 position) {
  auto& object = e.CreateObject("Square");
  object.transform().SetPosition(position);
  object.AddComponent<engine::SpriteRenderer>().SetSprite(
      engine::Sprite::Create(engine::Texture::Solid(color, 100, 100)));
}

// Scene 0: a camera clearing to blue, a red square on the left and a white one on the right.
void RegisterTestScenes(engine::Engine& engine) {
  engine.buildList().Add("Shot", [](engine::Engine& e, engine::Scene&) {
    auto& cameraObject = e.CreateObject("Main Camera");
    cameraObject.tag = engine::Camera::kMainCameraTag;
    cameraObject.transform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<engine::Camera>().backgroundColor = engine::Color(0, 0, 1);
    AddSquare(e, {255, 0, 0}, {-3, 0, 0});
    AddSquare(e, {255, 255, 255}, {3, 0, 0});
  });
}

class ScreenshotTest : public ::testing::Test {
 protected:
  // Options for a two-frame run. The picture goes to the fixture's temporary folder, so each test
  // starts without an old one.
  CommandLine Options(int width, int height) {
    CommandLine options;
    options.headless = true;
    options.frames = 2;
    options.screenshot = (temp_.path() / "shot.png").string();
    options.screenshotWidth = width;
    options.screenshotHeight = height;
    return options;
  }

  engine::LogCapture log_;
  testsupport::TempFolder temp_;
};

TEST_F(ScreenshotTest, WritesWhatTheFirstSceneShowsAtTheAskedSize) {
  ASSERT_EQ(RunHeadless(Options(108, 192), RegisterTestScenes), 0);
  auto shot = engine::Texture::LoadPng(temp_.path() / "shot.png");
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width(), 108);
  ASSERT_EQ(shot->height(), 192);
  // 10 pixels a unit, (0, 0) of the world at the picture's centre; GetPixel counts from the
  // bottom left.
  EXPECT_EQ(shot->GetPixel(54 - 30, 96), Color32(255, 0, 0));
  // The white square's centre is 3 units right of the middle, so 54 + 30 gives column 84; row 96
  // is half of the height of 192.
  EXPECT_EQ(shot->GetPixel(54 + 30, 96), Color32(255, 255, 255));
  EXPECT_EQ(shot->GetPixel(54, 96), Color32(0, 0, 255));
  std::set<std::tuple<int, int, int>> colours;
  for (int y = 0; y < shot->height(); ++y)
    for (int x = 0; x < shot->width(); ++x) {
      const Color32 c = shot->GetPixel(x, y);
      colours.insert({c.r, c.g, c.b});
    }
  // Exactly three colours over the whole picture means no blended edge pixels and nothing else
  // drawn, which the three samples above could not show.
  EXPECT_EQ(colours.size(), 3u);
  EXPECT_TRUE(log_.Contains("wrote the screenshot"));
}

TEST_F(ScreenshotTest, AnUnwritablePlaceOrAnImpossibleSizeFailsWithExitOne) {
  CommandLine options = Options(108, 192);
  // The folder does not exist, so this also requires that the run does not create it.
  options.screenshot = (temp_.path() / "missing folder" / "shot.png").string();
  EXPECT_EQ(RunHeadless(options, RegisterTestScenes), 1);
  // The path is good here, so the width of zero alone must cause the failure.
  EXPECT_EQ(RunHeadless(Options(0, 192), RegisterTestScenes), 1);
}

}  // namespace
