#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/Folders.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/PointerGestures.h"

namespace uitest {

// A headless engine with input and an offscreen picture of 270 × 480 pixels for the screen of
// 1080 × 1920 (4 screen pixels to an output pixel). A canvas made with UiBuilder has scale 1
// there, so canvas units are screen pixels, its centre at (540, 960). Fonts come from the
// project's assets.
class UiFixture : public testsupport::HeadlessFixture {
 protected:
  static constexpr int kOutWidth = 270;
  static constexpr int kOutHeight = 480;

  UiFixture()
      : input_(&engine().AddSystem<engine::Input>()),
        render_(&engine().AddSystem<engine::RenderSystem>(kOutWidth, kOutHeight)) {
    engine::FontLibrary::Of(engine()).SetFolder(engine::Folders::ProgramData() / "assets" /
                                                "fonts");
    render_->SetBackgroundColor(engine::Color::Black());
  }

  engine::Input& input() { return *input_; }
  engine::RenderSystem& render() { return *render_; }
  engine::UiSystem& ui() { return engine::UiSystem::Of(engine()); }

  // Screen points (pixels, origin at the bottom left) of a 1080 × 1920 screen whose canvas
  // centre is (540, 960): canvas point (x, y) is screen (540 + x, 960 + y).
  static engine::Vec2 Screen(engine::Vec2 canvas) { return {540 + canvas.x, 960 + canvas.y}; }

  // A press and a release one frame apart, at screen points.
  void Tap(engine::Vec2 down, engine::Vec2 up) { testsupport::Drag(engine(), down, up); }
  void Tap(engine::Vec2 at) { Tap(at, at); }

  engine::RenderSystem::Pixels Frame() {
    RunFrames(1);
    return render().ReadPixels();
  }
  // The output pixel under a screen point.
  static engine::Color32 At(const engine::RenderSystem::Pixels& pixels, engine::Vec2 screen) {
    return pixels.At(static_cast<int>(std::floor(screen.x / 4)),
                     static_cast<int>(std::floor((1920 - screen.y) / 4)));
  }

 private:
  engine::Input* input_;
  engine::RenderSystem* render_;
};

// Colours compare within `tolerance` per channel (blending rounds).
inline ::testing::AssertionResult Near(engine::Color32 actual, engine::Color32 expected,
                                       int tolerance = 3) {
  auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
           << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace uitest
