#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/engine/render/RenderFixture.h"
#include "toolkit/components/CameraOnTop.h"

namespace {

using engine::Color;
using rendertest::kBlack;
using rendertest::kBlue;
using rendertest::kRed;
using rendertest::kWhite;
using rendertest::Near;

class CameraOnTopScreenshotTest : public rendertest::RenderFixture {};

TEST_F(CameraOnTopScreenshotTest, ItsCameraDrawsOverTheWorldCamerasPicture) {
  constexpr int kUiLayer = 5;
  engine::Camera* world = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    // Made first, so without its new depth it would be drawn first and painted over.
    engine::Camera& ui = AddCamera(e, Color(0, 1, 0));
    ui.gameObject().tag = "Untagged";
    ui.cullingMask = 1 << kUiLayer;
    ui.gameObject().AddComponent<DIvade::CameraOnTop>();
    world = &AddCamera(e, Color(1, 0, 0));
    world->depth = 3;
    world->cullingMask = ~(1 << kUiLayer);
    AddPicture(e, "Field", SolidSprite(kBlue, 400, 400));  // 4 × 4 units at the centre
    AddPicture(e, "Badge", SolidSprite(kWhite, 100, 100)).gameObject().SetLayer(kUiLayer);
  });
  auto pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, 0, 0), kWhite));       // the top camera's picture, over the field
  EXPECT_TRUE(Near(At(pixels, 1.5f, 1.5f), kBlue));  // the world camera's picture shows through
  EXPECT_TRUE(Near(At(pixels, 4, 8), kRed));         // and its background: nothing cleared it

  // Alone, the top camera clears to its (now black) background.
  world->SetEnabled(false);
  pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, 0, 0), kWhite));
  EXPECT_TRUE(Near(At(pixels, 1.5f, 1.5f), kBlack));
  EXPECT_TRUE(Near(At(pixels, 4, 8), kBlack));
}

}  // namespace
