#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "tests/support/HeadlessFixture.h"

namespace rendertest {

// A headless engine drawing into an offscreen picture of 216 × 384 pixels: the whole field at
// 20 pixels a unit, world (0, 0) at pixel (108, 192), y up in the world and down in the picture.
class RenderFixture : public testsupport::HeadlessFixture {
 protected:
  static constexpr int kWidth = 216;
  static constexpr int kHeight = 384;
  static constexpr float kPixelsPerUnit = 20;

  RenderFixture() : render_(&engine().AddSystem<engine::RenderSystem>(kWidth, kHeight)) {}

  engine::RenderSystem& render() { return *render_; }

  // The main camera, at z = −10 looking at the field, clearing to `background`.
  static engine::Camera& AddCamera(engine::Engine& e,
                                   engine::Color background = engine::Color::Black()) {
    auto& object = e.CreateObject("Main Camera");
    object.tag = engine::Camera::kMainCameraTag;
    object.transform().SetPosition({0, 0, -10});
    auto& camera = object.AddComponent<engine::Camera>();
    camera.backgroundColor = background;
    return camera;
  }

  // A sprite of one colour, `pixels` wide and high at 100 pixels a unit.
  static std::shared_ptr<engine::Sprite> SolidSprite(engine::Color32 color, int width = 100,
                                                     int height = 100,
                                                     engine::Vec2 pivot = {0.5f, 0.5f}) {
    return engine::Sprite::Create(engine::Texture::Solid(color, width, height), pivot);
  }

  static engine::SpriteRenderer& AddPicture(engine::Engine& e, const char* name,
                                            std::shared_ptr<engine::Sprite> sprite,
                                            engine::Vec3 position = {}, int order = 0) {
    auto& object = e.CreateObject(name);
    object.transform().SetPosition(position);
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(std::move(sprite));
    renderer.sortingOrder = order;
    return renderer;
  }

  // Draws one frame and reads it back.
  engine::RenderSystem::Pixels Frame() {
    RunFrames(1);
    return render().ReadPixels();
  }

  // The pixel under a world point of the default view.
  static engine::Color32 At(const engine::RenderSystem::Pixels& pixels, float x, float y) {
    const float px = kWidth * 0.5f + x * kPixelsPerUnit;
    const float py = kHeight * 0.5f - y * kPixelsPerUnit;
    return pixels.At(static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py)));
  }

 private:
  engine::RenderSystem* render_;
};

// Colours compare within `tolerance` per channel (blending rounds).
inline ::testing::AssertionResult Near(engine::Color32 actual, engine::Color32 expected,
                                       int tolerance = 2) {
  auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
      off(actual.a, expected.a))
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
           << int(actual.a) << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ", " << int(expected.a) << ")";
  return ::testing::AssertionSuccess();
}

inline constexpr engine::Color32 kRed{255, 0, 0};
inline constexpr engine::Color32 kGreen{0, 255, 0};
inline constexpr engine::Color32 kBlue{0, 0, 255};
inline constexpr engine::Color32 kBlack{0, 0, 0};
inline constexpr engine::Color32 kWhite{255, 255, 255};

}  // namespace rendertest
