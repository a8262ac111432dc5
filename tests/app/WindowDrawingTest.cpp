#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Color32;

// Reads the frame back between the drawing and the present, as a screenshot tool would.
class FrameGrabber final : public engine::Component {
 public:
  engine::RenderSystem* render = nullptr;
  engine::RenderSystem::Pixels frame;

 protected:
  void OnGUI() override {
    if (engine().guiPass() == 1) frame = render->ReadPixels();
  }
};

// The window on SDL's dummy video driver (no display needed), drawn into by the render system.
class WindowDrawingTest : public testsupport::HeadlessFixture {
 protected:
  void SetUp() override { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }
  void TearDown() override { SDL_ResetHints(); }
};

TEST_F(WindowDrawingTest, DrawsTheCamerasInsideTheLetterboxAfterTheWindowClears) {
  // Wider than the reference: the field is 540 × 960 at x = 230, with black bars beside it.
  auto& window = engine().AddSystem<engine::SdlWindow>(1000, 960, "test");
  auto& render = engine().AddSystem<engine::RenderSystem>(window);
  EXPECT_EQ(render.field(), engine::Rect(230, 0, 540, 960));
  FrameGrabber* grabber = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    auto& cameraObject = e.CreateObject("Main Camera");
    cameraObject.transform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<engine::Camera>().backgroundColor = engine::Color(0, 0, 1);
    auto texture = engine::Texture::Solid({255, 0, 0}, 100, 100);
    for (float x : {0.0f, -5.4f}) {
      auto& picture = e.CreateObject("Picture");
      picture.transform().SetPosition({x, 0, 0});
      picture.AddComponent<engine::SpriteRenderer>().SetSprite(engine::Sprite::Create(texture));
    }
    grabber = &e.CreateObject("Grabber").AddComponent<FrameGrabber>();
    grabber->render = &render;
  });
  RunFrames(1);
  const auto& frame = grabber->frame;
  ASSERT_EQ(frame.width, 1000);
  ASSERT_EQ(frame.height, 960);
  // 50 window pixels a unit: the picture at the origin covers the window's centre.
  EXPECT_EQ(frame.At(500, 480), Color32(255, 0, 0));
  EXPECT_EQ(frame.At(500 + 30, 480), Color32(0, 0, 255));
  // The picture on the field's left edge is cut there; the bar stays black.
  EXPECT_EQ(frame.At(232, 480), Color32(255, 0, 0));
  EXPECT_EQ(frame.At(228, 480), Color32(0, 0, 0));
  EXPECT_EQ(frame.At(900, 480), Color32(0, 0, 0));
  // The engine then ends with the window (and its renderer) gone before the render system.
}

}  // namespace
