#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using engine::Color32;
using engine::Vec2;
using rendertest::kBlue;
using rendertest::kGreen;
using rendertest::kRed;
using rendertest::kWhite;

// The portrait reference itself, so a world unit is 100 pixels and (0, 0) is pixel (540, 960).
constexpr int kSide = 1080;
constexpr int kTall = 1920;
constexpr float kPixelsPerUnit = 100;

// Offscreen pictures come from SDL's software renderer; a picture stretched across them must
// show each texel where a GPU samples it: texel i over the pixels whose centres map into
// [i, i + 1) of the picture.
class StretchedPictureTest : public testsupport::HeadlessFixture {
 protected:
  StretchedPictureTest() : render_(engine().AddSystem<engine::RenderSystem>(kSide, kTall)) {}

  // One row of texels, one colour each.
  static std::shared_ptr<engine::Texture> Row(const std::vector<Color32>& colors) {
    std::vector<uint8_t> rgba;
    for (Color32 c : colors) rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
    auto texture = engine::Texture::FromRgba(static_cast<int>(colors.size()), 1, rgba);
    texture->filterMode = engine::FilterMode::Point;
    return texture;
  }

  // `n` texels, red, green, blue and white in turn.
  static std::vector<Color32> Cycle(int n) {
    std::vector<Color32> colors;
    for (int i = 0; i < n; ++i)
      colors.push_back(std::vector<Color32>{kRed, kGreen, kBlue, kWhite}[size_t(i % 4)]);
    return colors;
  }

  engine::RenderSystem& render_;
};

TEST_F(StretchedPictureTest, EachTexelCoversItsShareOfTheDrawnPicture) {
  struct Case {
    std::string label;
    std::vector<Color32> texels;
    float width;         // pixels along the row
    float quarterTurns;  // 1: the row runs from the bottom of the screen to the top
    bool flipX;
  };
  const std::vector<Case> cases = {
      {"2 texels 880 wide", {kRed, kBlue}, 880, 0, false},
      {"4 texels across the screen", {kRed, kRed, kBlue, kBlue}, 1080, 0, false},
      {"4 colours 1000 wide", {kRed, kGreen, kBlue, kWhite}, 1000, 0, false},
      {"flipped", {kRed, kGreen, kBlue, kWhite}, 1000, 0, true},
      {"turned upright", {kRed, kGreen, kBlue, kWhite}, 1600, 1, false},
      {"7 texels 700 wide", {kRed, kGreen, kBlue, kWhite, kRed, kGreen, kBlue}, 700, 0, false},
      {"64 texels 512 wide", Cycle(64), 512, 0, false},
      {"64 texels 512 wide, flipped", Cycle(64), 512, 0, true},
      {"64 texels turned upright", Cycle(64), 960, 1, false},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.texels.size());
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      auto& camera = e.CreateObject("Main Camera");
      camera.tag = engine::Camera::kMainCameraTag;
      camera.transform().SetPosition({0, 0, -10});
      camera.AddComponent<engine::Camera>().backgroundColor = engine::Color::Black();
      auto sprite = engine::Sprite::Create(Row(c.texels), Vec2{0.5f, 0.5f},
                                           static_cast<float>(n) * kPixelsPerUnit / c.width);
      auto& picture = e.CreateObject("Row");
      picture.transform().SetLocalScale({1, 20, 1});  // 20 pixels across the row
      picture.transform().SetRotation(engine::Quat::Euler(0, 0, 90 * c.quarterTurns));
      auto& renderer = picture.AddComponent<engine::SpriteRenderer>();
      renderer.SetSprite(std::move(sprite));
      renderer.flipX = c.flipX;
    });
    RunFrames(1);
    const auto pixels = render_.ReadPixels();
    const bool upright = c.quarterTurns != 0;
    const int length = static_cast<int>(c.width);
    // Screen pixels along the row from the picture's first texel's end.
    const int start = (upright ? kTall : kSide) / 2 - length / 2;
    int wrong = 0;
    for (int k = 0; k < length; ++k) {
      const float along = (static_cast<float>(k) + 0.5f) / c.width * static_cast<float>(n);
      int texel = static_cast<int>(std::floor(along));
      if (c.flipX) texel = n - 1 - texel;
      // Within a pixel of a boundary either neighbour is right (linear sampling blends there), and
      // at the ends either the texel or the background.
      const float fromBoundary =
          std::fabs(along - std::round(along)) * c.width / static_cast<float>(n);
      if (fromBoundary < 1.0f) continue;
      const Color32 got =
          upright ? pixels.At(kSide / 2, kTall - 1 - (start + k)) : pixels.At(start + k, kTall / 2);
      if (got != c.texels[static_cast<size_t>(texel)]) {
        if (++wrong <= 3)
          ADD_FAILURE() << c.label << ": pixel " << k << " along the row shows (" << int(got.r)
                        << ", " << int(got.g) << ", " << int(got.b) << "), texel " << texel
                        << " is (" << int(c.texels[size_t(texel)].r) << ", "
                        << int(c.texels[size_t(texel)].g) << ", " << int(c.texels[size_t(texel)].b)
                        << ")";
      }
    }
    EXPECT_EQ(wrong, 0) << c.label;
  }
}

}  // namespace
