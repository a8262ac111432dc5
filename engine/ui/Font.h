#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

struct _TTF_Font;

namespace engine {

// A TrueType font file, rasterised by SDL_ttf on demand into one atlas texture that holds every
// size and weight of it used so far (bold is emboldened here, by widening each glyph's coverage,
// so it shows even on a face that is bold already), so a whole label (rich-text sizes and bold
// included) draws from one texture. Glyphs are cached by (character, pixel size, bold); asking
// again for a cached glyph neither rasterises nor allocates.
//
// Measuring text asks only for advances (Advance), which rasterise nothing: a label tried at
// several sizes to find one that fits leaves no pictures of the sizes it did not keep.
//
// At half size (SetHalfSize) each glyph's picture is kept at half its pixel size, each texel the
// average of 2 × 2 pixels, for text shown at half its layout size or less: a quarter of the
// atlas, and no detail lost at that size. Sizes, advances and quads stay those of the full size;
// only the texels behind a quad are fewer.
//
// The atlas starts small and doubles when full. Glyphs keep their pixel places when it grows,
// but the texture is replaced and texture coordinates (normalised) change: meshes built from the
// atlas compare `atlasGeneration()` and rebuild. Main thread only.
class Font {
 public:
  // Where a glyph's picture lies, in pixels at its size.
  struct Glyph {
    int advance = 0;  // pen step to the next glyph
    // The picture's top-left corner relative to the pen on the baseline (x right, y up).
    int left = 0;
    int top = 0;
    int width = 0;  // 0 for blank glyphs (a space): nothing to draw
    int height = 0;
    int atlasX = 0;  // the picture in the atlas, from its top left
    int atlasY = 0;
    // The picture's size in the atlas: width × height, or half of it (rounded up) at half size,
    // when width and height are rounded up to even.
    int texelWidth = 0;
    int texelHeight = 0;
  };
  struct Metrics {
    int ascent = 0;    // baseline to the top of the tallest glyph, pixels
    int descent = 0;   // baseline to the bottom of the lowest glyph, pixels (negative)
    int lineSkip = 0;  // baseline to baseline
  };

  // Null, with a warning naming the file, when it is missing or not a font.
  static std::shared_ptr<Font> Load(const std::filesystem::path& file, std::string name);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }

  // `pixelSize` is clamped to 1..512. A character the font lacks draws as '?'.
  const Glyph& GetGlyph(uint32_t codepoint, int pixelSize, bool bold);
  Metrics GetMetrics(int pixelSize, bool bold);
  // The glyph's pen step (GetGlyph's advance), without rasterising it.
  int Advance(uint32_t codepoint, int pixelSize, bool bold);
  // Glyph pictures at half size from now on (see the class comment). A change empties the atlas:
  // glyphs are made again as asked for, and the generation moves, so meshes rebuild.
  void SetHalfSize(bool half);
  bool halfSize() const { return half_; }
  // Extra pen step between the two characters (usually 0 or negative), pixels. Remembered per
  // pair and size, and shared with every font of the same file in the process: asking the
  // rasteriser means switching its size (which drops its own caches) and loading both glyphs.
  int Kerning(uint32_t previous, uint32_t codepoint, int pixelSize, bool bold);

  // The atlas with every glyph rasterised so far.
  const std::shared_ptr<Texture>& texture();
  int atlasWidth() const { return width_; }
  int atlasHeight() const { return height_; }
  // Bumped whenever the atlas texture is replaced by a larger one.
  uint32_t atlasGeneration() const { return generation_; }
  int glyphCount() const { return static_cast<int>(glyphs_.size()); }

 private:
  struct SizeMetrics {
    int pixelSize;
    bool bold;
    Metrics metrics;
  };

  Font(_TTF_Font* font, std::string name);
  void Select(int pixelSize);
  Glyph Rasterise(uint32_t codepoint, int pixelSize, bool bold);

 public:
  // A glyph's coverage as FreeType draws it, widened for bold; empty for a blank glyph.
  struct Coverage {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;  // width × height, rows from the top
  };

 private:
  Coverage Draw(uint32_t codepoint, int pixelSize, bool bold);
  // The glyph's coverage from the process's glyphs of this font file, drawn (and kept while
  // they are within their limit) when it is not there yet.
  Coverage SharedCoverage(uint32_t codepoint, int pixelSize, bool bold);
  // White pixels carrying the coverage, written into the atlas texture at (ax, ay): texelW ×
  // texelH of them, each the mean of four at half size.
  void CopyIntoAtlas(const Coverage& coverage, int texelW, int texelH, int ax, int ay);
  // A free place of w × h pixels in the atlas (growing it if needed); false when even the
  // largest atlas is full.
  bool Place(int w, int h, int& x, int& y);
  void Grow();
  // An empty atlas of the first size.
  void ResetAtlas();
  // Makes the atlas texture, width_ × height_, of these pixels.
  void NewAtlas(std::vector<uint8_t> pixels);

  _TTF_Font* font_;
  std::string name_;
  std::string file_;  // what the font was read from: glyphs are shared by file
  int currentSize_ = -1;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  std::unordered_map<uint64_t, int> advances_;  // Advance's answers, by GlyphKey
  // Kerning asked so far: pairs of ASCII characters in a table per size (one allocation per
  // size, so new pairs in a changing label do not allocate), other pairs in a map.
  struct AsciiKerning {
    int pixelSize;
    std::vector<int16_t> pairs;  // [previous × 128 + codepoint], kUnknownKerning until asked
  };
  static constexpr int16_t kUnknownKerning = INT16_MIN;
  std::vector<AsciiKerning> asciiKerning_;
  std::unordered_map<uint64_t, int> kerning_;
  std::vector<SizeMetrics> metrics_;

  // The atlas: rows of glyphs ("shelves") filled left to right, top to bottom.
  int width_ = 256;
  int height_ = 256;
  int shelfX_ = 1;
  int shelfY_ = 1;
  int shelfHeight_ = 0;
  // RGBA, rows from the top: white with the glyphs' coverage. Glyphs are written into it in
  // place, so the atlas is in memory once (and once more in each renderer).
  std::shared_ptr<Texture> texture_;
  uint32_t generation_ = 0;
  bool half_ = false;
};

}  // namespace engine
