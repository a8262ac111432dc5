#include "engine/render/GpuTextures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color32;
using engine::Texture;

// A renderer drawing into a picture, the uploaded copy drawn over all of it and read back.
class GpuTexturesTest : public ::testing::Test {
 protected:
  GpuTexturesTest()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer_(SDL_CreateSoftwareRenderer(surface_)),
        textures_(std::make_unique<engine::GpuTextures>(renderer_, true)) {}
  ~GpuTexturesTest() override {
    textures_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  // The uploaded copy's size, its border left out.
  std::pair<int, int> SizeOf(const std::shared_ptr<Texture>& texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(textures_->Get(texture), nullptr, nullptr, &w, &h);
    return {w - textures_->border(), h - textures_->border()};
  }

  // Pixel x of the 2 × 1 texels from (left, top) of the upload, copied as they are (no blending,
  // no scaling).
  Color32 Copied(const std::shared_ptr<Texture>& texture, int x, int left = 0, int top = 0) {
    SDL_Texture* native = textures_->Get(texture);
    SDL_SetTextureBlendMode(native, SDL_BLENDMODE_NONE);
    const SDL_Rect part{left, top, 2, 1};
    SDL_RenderCopy(renderer_, native, &part, nullptr);
    SDL_RenderFlush(renderer_);
    const auto* p = static_cast<const uint8_t*>(surface_->pixels) + x * 4;
    return Color32(p[0], p[1], p[2], p[3]);
  }

  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::unique_ptr<engine::GpuTextures> textures_;
  testsupport::TempFolder temp_;
};

TEST_F(GpuTexturesTest, AtHalfSizeAPictureFromAFileIsUploadedAsTheOpacityWeightedAverageOf2x2) {
  const Color32 red(255, 0, 0, 255), clear(0, 0, 0, 0), blue(0, 0, 255, 255),
      white(255, 255, 255, 255);
  // 3 × 2: the left block three reds and a clear pixel, the right column blue over white.
  auto made = Texture::Solid(red, 3, 2);
  made->SetPixel(1, 0, clear);
  made->SetPixel(2, 1, blue);
  made->SetPixel(2, 0, white);
  const auto file = temp_.path() / "blocks.png";
  ASSERT_TRUE(made->SavePng(file));
  auto read = Texture::LoadPng(file);
  ASSERT_TRUE(read);

  textures_->SetHalfSize(true);
  EXPECT_EQ(SizeOf(read), std::make_pair(2, 1));
  EXPECT_EQ(Copied(read, 0), Color32(255, 0, 0, 191));  // the clear pixel lends no black
  EXPECT_EQ(Copied(read, 1), Color32(128, 128, 255, 255));
  // Made in code (a font's atlas, a video picture): kept at its own size.
  EXPECT_EQ(SizeOf(made), std::make_pair(3, 2));
  // Back to the full size: every copy is made again.
  textures_->SetHalfSize(false);
  EXPECT_EQ(SizeOf(read), std::make_pair(3, 2));
}

// SDL's software rasteriser may read one texel past the largest one a triangle names; its copies
// repeat the last column and row once more, as a GPU clamps at the edge.
TEST_F(GpuTexturesTest, OnTheSoftwareRendererACopyRepeatsItsLastColumnAndRowOnce) {
  const Color32 red(255, 0, 0, 255), blue(0, 0, 255, 255);
  auto picture = Texture::Solid(red, 2, 1);
  picture->SetPixel(1, 0, blue);
  ASSERT_EQ(textures_->border(), 1);
  int w = 0, h = 0;
  SDL_QueryTexture(textures_->Get(picture), nullptr, nullptr, &w, &h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(3, 2));
  EXPECT_EQ(Copied(picture, 0, 1, 0), blue);  // the last column and its copy
  EXPECT_EQ(Copied(picture, 1, 1, 0), blue);
  EXPECT_EQ(Copied(picture, 0, 0, 1), red);  // the row below repeats the last row
  EXPECT_EQ(Copied(picture, 1, 0, 1), blue);
}

}  // namespace
