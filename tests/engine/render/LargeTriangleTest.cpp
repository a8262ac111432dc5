#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/render/DrawContext.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/GpuTextures.h"
#include "engine/render/Texture.h"

namespace {

using engine::Color32;
using engine::DrawVertex;

constexpr int kSide = 512;          // the picture, pixels a side
constexpr int kRampTexels = 4096;   // the widest texture the test draws from
constexpr Color32 kClear{0, 0, 0};  // what the picture holds where nothing is drawn

// SDL's software renderer drawing into a kSide × kSide picture, as every offscreen picture does.
class LargeTriangleTest : public ::testing::Test {
 protected:
  LargeTriangleTest()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(surface_)),
        textures_(renderer_, true),
        context_(renderer_, textures_) {
    SDL_SetRenderDrawColor(renderer_, kClear.r, kClear.g, kClear.b, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  ~LargeTriangleTest() override {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  // The picture's pixel (x, y), from the top left.
  Color32 At(int x, int y) {
    uint8_t p[4] = {};
    const SDL_Rect one{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, p, 4), 0);
    return Color32(p[0], p[1], p[2], p[3]);
  }

  void Draw(const std::shared_ptr<engine::Texture>& texture, std::array<DrawVertex, 3> corners) {
    ASSERT_TRUE(context_.SetTexture(texture));
    const std::array<int, 3> indices = {0, 1, 2};
    context_.AddTriangles(corners, indices);
    context_.Flush();
  }

  engine::LogCapture log_;
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  engine::GpuTextures textures_;
  engine::DrawContext context_;
};

// kRampTexels × 2 texels, each column saying its number: red the low byte, green the high.
std::shared_ptr<engine::Texture> Ramp() {
  std::vector<uint8_t> rgba;
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < kRampTexels; ++i) {
      rgba.insert(rgba.end(),
                  {static_cast<uint8_t>(i & 255), static_cast<uint8_t>(i >> 8), 0, 255});
    }
  }
  auto texture = engine::Texture::FromRgba(kRampTexels, 2, rgba);
  texture->filterMode = engine::FilterMode::Point;
  return texture;
}

int ColumnOf(Color32 c) {
  return c.r + 256 * c.g;
}

// The triangle's third corner, whose texel coordinate SDL multiplies by the triangle's area, sits
// at the ramp's far end; 512 pixels across, that product passes 2^31 (the picture's own size is
// no part of it). Every pixel must still show the column its place maps to.
TEST_F(LargeTriangleTest, AWideTexturedTriangleShowsTheTexelsItsCornersName) {
  const Color32 white{255, 255, 255};
  Draw(Ramp(),
       {{{{0, 0}, white, {0, 0}}, {{0, kSide}, white, {0, 1}}, {{kSide, kSide}, white, {1, 1}}}});
  constexpr int kTexelsPerPixel = kRampTexels / kSide;
  for (int y = 16; y < kSide; y += 48) {
    for (int x = 8; x < y - 8; x += 48) {
      const int expected = x * kTexelsPerPixel + kTexelsPerPixel / 2;
      EXPECT_NEAR(ColumnOf(At(x, y)), expected, kTexelsPerPixel) << "pixel " << x << ", " << y;
    }
  }
  // Outside the triangle nothing is drawn.
  EXPECT_EQ(At(kSide - 8, 8), kClear);
}

// Corners far outside the picture: SDL's doubled area in half pixels squared is then far past
// 2^31 even with no texture. The part inside the picture is drawn whole, nothing outside it.
TEST_F(LargeTriangleTest, APlainTriangleWithCornersFarOutsideFillsThePicture) {
  const Color32 green{0, 200, 0};
  constexpr float kFar = 200000;
  Draw(nullptr,
       {{{{-kFar, -kFar}, green, {}}, {{kFar, -kFar}, green, {}}, {{0, kFar}, green, {}}}});
  for (int y = 4; y < kSide; y += 84) {
    for (int x = 4; x < kSide; x += 84) EXPECT_EQ(At(x, y), green) << "pixel " << x << ", " << y;
  }
  EXPECT_FALSE(log_.Contains("left out"));
}

}  // namespace
