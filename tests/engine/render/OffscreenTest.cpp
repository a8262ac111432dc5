/*
 * Checks the picture drawn without a window: starting, size limits, letterboxing, reading back,
 * saving, and triangles laid straight over it. Most tests build a scene, run a frame and only then
 * read pixels, since the frame is what fills the picture. Tests that need another size or
 * environment make their own Engine and RenderSystem; the rest share the fixture's 216 × 384
 * picture. Rows of a picture read back count down from the top, while world and screen coordinates
 * count up.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/render/DrawVertex.h"
#include "tests/app/ScopedEnvironment.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::RenderSystem;
using rendertest::kBlack;
using rendertest::kRed;
using rendertest::kWhite;
using rendertest::Near;

class OffscreenTest : public rendertest::RenderFixture {};

TEST_F(OffscreenTest, DrawsWithNoDisplayAndWithTheDummyVideoDriver) {
  const std::array<apptest::ScopedEnvironment::Value, 2> drivers = {std::nullopt, "dummy"};
  for (const auto& driver : drivers) {
    // Set before the engine is made, and declared first so that it outlives the engine: locals are
    // destroyed in reverse order.
    apptest::ScopedEnvironment env({{"SDL_VIDEODRIVER", driver},
                                    {"DISPLAY", std::nullopt},
                                    {"WAYLAND_DISPLAY", std::nullopt}});
    engine::Engine e;
    auto& render = e.AddSystem<RenderSystem>(54, 96);
    e.LoadSceneNow("Headless", [](engine::Engine& en, engine::Scene&) {
      AddCamera(en);
      AddPicture(en, "Picture", SolidSprite(kRed));
    });
    e.RunFrames(1);
    const auto pixels = render.ReadPixels();
    ASSERT_EQ(pixels.width, 54);
    ASSERT_EQ(pixels.height, 96);
    // At 54 × 96 a unit is 5 pixels, so the 1-unit picture covers about 24.5 to 29.5 across the
    // centre column, and (2, 2) shows only the camera's background.
    EXPECT_TRUE(Near(pixels.At(27, 48), kRed)) << driver.value_or("unset");
    EXPECT_TRUE(Near(pixels.At(2, 2), kBlack)) << driver.value_or("unset");
  }
}

TEST_F(OffscreenTest, RefusesImpossibleSizes) {
  // One pixel over the limit with a harmless height, so the last pair can fail on the width bound
  // alone.
  const int past = RenderSystem::OffscreenLimit().width + 1;
  for (auto [w, h] :
       {std::pair{0, 100}, std::pair{100, -1}, std::pair{20000, 10}, std::pair{past, 10}})
    EXPECT_THROW((void)RenderSystem(w, h), std::runtime_error) << w << "x" << h;
}

TEST_F(OffscreenTest, ThePictureIsAsLargeAsTheRendererStatesWithinOurOwnBound) {
  constexpr int kOwn = RenderSystem::kMaxOffscreenSide;
  struct Case {
    int statedWidth, statedHeight;  // 0: no limit stated
    int width, height;
  };
  // Each side is limited on its own to the smaller of the stated value and kOwn, with 0 leaving
  // kOwn: {0, 1024} gives kOwn wide but 1024 high.
  for (const Case& c : {Case{0, 0, kOwn, kOwn}, Case{4096, 2048, 4096, 2048},
                        Case{16384, 16384, kOwn, kOwn}, Case{0, 1024, kOwn, 1024}}) {
    const RenderSystem::Size limit = RenderSystem::LimitFor(c.statedWidth, c.statedHeight);
    EXPECT_EQ(limit.width, c.width) << c.statedWidth << "x" << c.statedHeight;
    EXPECT_EQ(limit.height, c.height) << c.statedWidth << "x" << c.statedHeight;
  }
  // SDL's software renderer, which draws every offscreen picture, states no limit of its own.
  const RenderSystem::Size limit = RenderSystem::OffscreenLimit();
  EXPECT_EQ(limit.width, kOwn);
  EXPECT_EQ(limit.height, kOwn);
}

TEST_F(OffscreenTest, WithoutACameraTheFieldKeepsItsBackground) {
  BuildScene([](engine::Engine& e, engine::Scene&) { AddPicture(e, "Unseen", SolidSprite(kRed)); });
  render().SetBackgroundColor(Color(0, 0, 1));
  const auto pixels = Frame();
  // The centre is where the red picture would be, so blue here shows that it was not drawn.
  EXPECT_TRUE(Near(At(pixels, 0, 0), {0, 0, 255}));
}

TEST_F(OffscreenTest, APictureOfAnotherShapeIsLetterboxed) {
  engine::Engine e;
  auto& render = e.AddSystem<RenderSystem>(300, 384);
  // The field is 216 wide at full height, centred: bars of 42 pixels each side.
  EXPECT_EQ(render.field(), engine::Rect(42, 0, 216, 384));
  e.LoadSceneNow("Wide", [](engine::Engine& en, engine::Scene&) {
    AddCamera(en, Color(1, 1, 1));
    // The sprite is 1 × 20 units, centred on the field's left edge. At 20 pixels a unit it would
    // span columns 32 to 52 uncut, so column 38 is black only because of the clipping.
    AddPicture(en, "Edge", SolidSprite(kRed, 100, 2000), {-5.4f, 0, 0});
  });
  e.RunFrames(1);
  const auto pixels = render.ReadPixels();
  EXPECT_TRUE(Near(pixels.At(20, 192), kBlack));   // left bar
  EXPECT_TRUE(Near(pixels.At(280, 192), kBlack));  // right bar
  EXPECT_TRUE(Near(pixels.At(150, 192), kWhite));  // the field
  // A picture on the field's left edge is cut by it, not drawn into the bar.
  EXPECT_TRUE(Near(pixels.At(45, 192), kRed));
  EXPECT_TRUE(Near(pixels.At(38, 192), kBlack));
}

TEST_F(OffscreenTest, ScreenshotIsAPngOfThePictureAsDrawn) {
  BuildScene([](engine::Engine& e, engine::Scene&) {
    AddCamera(e, Color(0, 0, 1));
    AddPicture(e, "Red", SolidSprite(kRed), {-2, 4, 0});
    AddPicture(e, "White", SolidSprite(kWhite), {3, -6, 0});
  });
  RunFrames(1);
  testsupport::TempFolder temp;
  const auto file = temp.path() / "shot.png";
  ASSERT_TRUE(render().SavePng(file));
  auto loaded = engine::Texture::LoadPng(file);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->width(), kWidth);
  ASSERT_EQ(loaded->height(), kHeight);
  EXPECT_EQ(loaded->pixels(), render().ReadPixels().rgba);
  std::set<std::tuple<int, int, int>> colours;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Color32 c = loaded->GetPixel(x, y);
      colours.insert({c.r, c.g, c.b});
    }
  // Blue, red and white. Both squares have their edges on whole pixels (red spans columns 58 to
  // 78), so no blended colour adds a fourth.
  EXPECT_EQ(colours.size(), 3u);

  // The missing folder is not created: the call returns false and logs one error.
  EXPECT_FALSE(render().SavePng(temp.path() / "no such folder" / "shot.png"));
  EXPECT_EQ(log().Count(engine::LogLevel::Error, "no such folder"), 1);
}

TEST_F(OffscreenTest, ScreenTrianglesAreDrawnInScreenPixelsFromTheBottomLeft) {
  BuildScene([](engine::Engine& e, engine::Scene&) { AddCamera(e); });
  // The frame comes first, so the quad lands on a finished black picture, which is then read
  // without running another.
  RunFrames(1);
  // A quad over the screen's bottom-left tenth (the screen is 1080 × 1920 reference pixels).
  const Color32 c = kWhite;
  const std::array<engine::DrawVertex, 4> quad = {
      {{{0, 0}, c, {0, 1}}, {{108, 0}, c, {1, 1}}, {{108, 192}, c, {1, 0}}, {{0, 192}, c, {0, 0}}}};
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  const std::array<int, 6> indices = {0, 1, 2, 0, 2, 3};
  render().DrawScreenTriangles(engine(), nullptr, quad, indices);
  const auto pixels = render().ReadPixels();
  EXPECT_TRUE(Near(pixels.At(10, kHeight - 10), kWhite));
  // Five reference pixels make one picture pixel, so the quad is 21.6 × 38.4 pixels: column 10 is
  // inside and column 30 outside. The black pixel near the top left rules out an origin at the
  // top.
  EXPECT_TRUE(Near(pixels.At(30, kHeight - 30), kBlack));
  EXPECT_TRUE(Near(pixels.At(10, 10), kBlack));
}

}  // namespace
