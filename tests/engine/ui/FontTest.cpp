#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/storage/Folders.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiMesh.h"

namespace {

using engine::Font;

std::shared_ptr<Font> LoadDefault() {
  const std::filesystem::path file = engine::Folders::ProgramData() / "assets" / "fonts" /
                                     (std::string(engine::FontLibrary::kDefaultFont) + ".ttf");
  return Font::Load(file, "test");
}

// A glyph's coverage as the atlas holds it: width × height alpha values, rows from the top.
std::vector<uint8_t> Picture(Font& font, const Font::Glyph& g) {
  std::vector<uint8_t> alpha;
  const std::vector<uint8_t>& atlas = font.texture()->pixels();
  for (int y = 0; y < g.texelHeight; ++y)
    for (int x = 0; x < g.texelWidth; ++x)
      alpha.push_back(
          atlas[(static_cast<size_t>(g.atlasY + y) * static_cast<size_t>(font.atlasWidth()) +
                 static_cast<size_t>(g.atlasX + x)) *
                    4 +
                3]);
  return alpha;
}

// Measuring (what a label does to find a size that fits) asks for advances only: it leaves
// nothing in the atlas, and the widths it gives are those of the glyphs drawn later.
TEST(FontTest, MeasuringRasterisesNothingAndMeasuresWhatIsDrawn) {
  const auto font = LoadDefault();
  ASSERT_NE(font, nullptr);
  engine::TextLayout layout;
  const char* texts[] = {"PLAY AGAIN", "AVA To", "<b>Bold</b> and plain", "a\xEE\x80\x80z"};
  std::vector<float> measured;
  for (int size = 30; size <= 66; size += 4)
    for (const char* text : texts) {
      engine::TextSettings s;
      s.font = font.get();
      s.fontSize = static_cast<float>(size);
      measured.push_back(layout.Measure(text, s).x);
      EXPECT_GT(measured.back(), 0) << text;
    }
  EXPECT_EQ(font->glyphCount(), 0) << "measuring put glyph pictures in the atlas";

  size_t i = 0;
  for (int size = 30; size <= 66; size += 4)
    for (const char* text : texts) {
      engine::TextSettings s;
      s.font = font.get();
      s.fontSize = static_cast<float>(size);
      engine::UiMesh mesh;
      layout.Build(text, s, engine::Rect(0, 0, 4000, 400), mesh);
      // Built now: the advances come from the rasterised glyphs.
      EXPECT_EQ(layout.Measure(text, s).x, measured[i++]) << text << " at " << size;
    }
  EXPECT_GT(font->glyphCount(), 0);
}

// At half size a glyph keeps its full-size place, advance and (even) size, with each texel the
// average of the 2 × 2 full-size pixels it stands for, and the atlas needs about a quarter.
TEST(FontTest, HalfSizeKeepsEachGlyphAtHalfItsPixels) {
  const auto font = LoadDefault();
  ASSERT_NE(font, nullptr);
  const std::string text = "GAME OVER YOU WIN 0123456789 PLAY AGAIN HOME SHARE RATE";
  engine::TextLayout layout;
  engine::TextSettings s;
  s.font = font.get();
  s.fontSize = 130;
  engine::UiMesh mesh;
  layout.Build(text, s, engine::Rect(0, 0, 20000, 400), mesh);
  const int fullArea = font->atlasWidth() * font->atlasHeight();
  const Font::Glyph full = font->GetGlyph('W', 130, true);
  const std::vector<uint8_t> fullPicture = Picture(*font, full);
  ASSERT_EQ(full.texelWidth, full.width);
  ASSERT_GT(full.width, 20);

  const uint32_t generation = font->atlasGeneration();
  font->SetHalfSize(true);
  EXPECT_NE(font->atlasGeneration(), generation) << "meshes built before would not rebuild";
  EXPECT_EQ(font->glyphCount(), 0);
  const Font::Glyph half = font->GetGlyph('W', 130, true);
  EXPECT_EQ(half.advance, full.advance);
  EXPECT_EQ(half.left, full.left);
  EXPECT_EQ(half.top, full.top);
  EXPECT_EQ(half.texelWidth, (full.width + 1) / 2);
  EXPECT_EQ(half.texelHeight, (full.height + 1) / 2);
  EXPECT_EQ(half.width, 2 * half.texelWidth);
  EXPECT_EQ(half.height, 2 * half.texelHeight);
  const std::vector<uint8_t> halfPicture = Picture(*font, half);
  const auto at = [&](int x, int y) -> int {
    return x < full.width && y < full.height ? fullPicture[static_cast<size_t>(y * full.width + x)]
                                             : 0;
  };
  for (int y = 0; y < half.texelHeight; ++y)
    for (int x = 0; x < half.texelWidth; ++x) {
      const int sum =
          at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
      ASSERT_EQ(halfPicture[static_cast<size_t>(y * half.texelWidth + x)], (sum + 2) / 4)
          << x << ", " << y;
    }

  // The quad spans the glyph's texels, no more.
  engine::UiMesh one;
  s.fontStyle = engine::FontStyle::Bold;
  ASSERT_EQ(layout.Build("W", s, engine::Rect(0, 0, 400, 400), one), 1);
  const auto& v = one.vertices();
  EXPECT_FLOAT_EQ((v[2].uv.x - v[0].uv.x) * static_cast<float>(font->atlasWidth()),
                  static_cast<float>(half.texelWidth));
  EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, static_cast<float>(half.width));

  s.fontStyle = engine::FontStyle::Normal;
  layout.Build(text, s, engine::Rect(0, 0, 20000, 400), mesh);
  EXPECT_LE(font->atlasWidth() * font->atlasHeight() * 2, fullArea);
}

}  // namespace
