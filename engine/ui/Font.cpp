#include "engine/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kMaxPixelSize = 512;
constexpr int kFirstAtlasSide = 256;
constexpr int kMaxAtlasSide = 4096;
constexpr int kPadding = 1;  // empty pixels around each glyph, so filtering does not bleed

uint64_t GlyphKey(uint32_t codepoint, int pixelSize, bool bold) {
  return uint64_t{codepoint} | (uint64_t(static_cast<uint32_t>(pixelSize)) << 32) |
         (uint64_t{bold ? 1u : 0u} << 48);
}

constexpr uint32_t kLastCodepoint = 0x10FFFF;  // 21 bits

// A pair of characters (each at most kLastCodepoint) at a clamped size.
uint64_t KerningKey(uint32_t previous, uint32_t codepoint, int pixelSize) {
  return uint64_t{previous} | (uint64_t{codepoint} << 21) |
         (uint64_t(static_cast<uint32_t>(pixelSize)) << 42);
}

// Process-wide, as the rasteriser is: SDL_ttf has one FreeType library for every font, started
// once, and FreeType opens and closes faces of one library one at a time. Glyphs of different
// fonts (each engine loads its own) may be made on two threads at once.
std::mutex& FaceLock() {
  static std::mutex lock;
  return lock;
}

bool StartRasteriser() {
  static const bool started = TTF_WasInit() || TTF_Init() == 0;
  return started;
}

// Pixels a bold glyph is widened by: about a twentieth of its size, at least one.
int BoldWidth(int pixelSize) {
  return std::max(1, pixelSize / 20);
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, std::string name) {
  if (!StartRasteriser()) {
    Log::Warning(std::string("cannot start the font rasteriser: ") + TTF_GetError());
    return nullptr;
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    Log::Warning("font file " + file.string() + " not found");
    return nullptr;
  }
  TTF_Font* font = nullptr;
  {
    std::lock_guard lock(FaceLock());
    font = TTF_OpenFont(file.string().c_str(), 16);
  }
  if (!font) {
    Log::Warning("cannot read the font " + file.string() + ": " + TTF_GetError());
    return nullptr;
  }
  auto loaded = std::shared_ptr<Font>(new Font(font, std::move(name)));
  loaded->file_ = file.string();
  return loaded;
}

Font::Font(_TTF_Font* font, std::string name) : font_(font), name_(std::move(name)) {
  ResetAtlas();
  currentSize_ = 16;
}

void Font::ResetAtlas() {
  width_ = kFirstAtlasSide;
  height_ = kFirstAtlasSide;
  shelfX_ = kPadding;
  shelfY_ = kPadding;
  shelfHeight_ = 0;
  NewAtlas(std::vector<uint8_t>(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0));
}

void Font::SetHalfSize(bool half) {
  if (half == half_) return;
  half_ = half;
  glyphs_.clear();
  ResetAtlas();
  ++generation_;
}

Font::~Font() {
  if (font_ && TTF_WasInit()) {
    std::lock_guard lock(FaceLock());
    TTF_CloseFont(font_);
  }
}

void Font::Select(int pixelSize) {
  if (pixelSize == currentSize_) return;
  TTF_SetFontSize(font_, pixelSize);
  currentSize_ = pixelSize;
}

Font::Metrics Font::GetMetrics(int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  for (const SizeMetrics& m : metrics_)
    if (m.pixelSize == pixelSize && m.bold == bold) return m.metrics;
  Select(pixelSize);
  Metrics metrics{TTF_FontAscent(font_), TTF_FontDescent(font_), TTF_FontLineSkip(font_)};
  metrics_.push_back({pixelSize, bold, metrics});
  return metrics;
}

// Kerning pairs of every font file, learnt by any engine and shared by all of the process (each
// engine has fonts of its own): asking the rasteriser loads and hints both glyphs, which was most
// of building a fresh engine's labels. Keyed by file and size; safe from any thread.
namespace {
struct SharedKerning {
  std::mutex lock;
  std::map<std::pair<std::string, int>, std::vector<int16_t>> ascii;  // as AsciiKerning::pairs
  std::map<std::pair<std::string, uint64_t>, int> other;
};

SharedKerning& KerningPairs() {
  static SharedKerning kerning;  // process-wide: see SharedKerning
  return kerning;
}
}  // namespace

int Font::Kerning(uint32_t previous, uint32_t codepoint, int pixelSize, bool /*bold*/) {
  if (previous == 0) return 0;
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  SharedKerning& shared = KerningPairs();
  if (previous < 128 && codepoint < 128) {
    auto table = std::find_if(asciiKerning_.begin(), asciiKerning_.end(),
                              [&](const AsciiKerning& k) { return k.pixelSize == pixelSize; });
    if (table == asciiKerning_.end()) {
      std::vector<int16_t> pairs;
      {
        std::lock_guard lock(shared.lock);
        if (auto it = shared.ascii.find({file_, pixelSize}); it != shared.ascii.end())
          pairs = it->second;
      }
      if (pairs.empty()) pairs.assign(128 * 128, kUnknownKerning);
      table = asciiKerning_.insert(asciiKerning_.end(), {pixelSize, std::move(pairs)});
    }
    const size_t index = previous * 128 + codepoint;
    int16_t& entry = table->pairs[index];
    if (entry != kUnknownKerning) return entry;
    Select(pixelSize);
    const int kerning = TTF_GetFontKerningSizeGlyphs32(font_, previous, codepoint);
    if (kerning > kUnknownKerning && kerning <= INT16_MAX) {
      entry = static_cast<int16_t>(kerning);
      std::lock_guard lock(shared.lock);
      std::vector<int16_t>& known = shared.ascii[{file_, pixelSize}];
      if (known.empty()) known.assign(128 * 128, kUnknownKerning);
      known[index] = entry;
    }
    return kerning;
  }
  if (previous > kLastCodepoint || codepoint > kLastCodepoint) {
    Select(pixelSize);
    return TTF_GetFontKerningSizeGlyphs32(font_, previous, codepoint);
  }
  const uint64_t key = KerningKey(previous, codepoint, pixelSize);
  if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
  {
    std::lock_guard lock(shared.lock);
    if (auto it = shared.other.find({file_, key}); it != shared.other.end()) {
      kerning_.emplace(key, it->second);
      return it->second;
    }
  }
  Select(pixelSize);
  const int kerning = TTF_GetFontKerningSizeGlyphs32(font_, previous, codepoint);
  kerning_.emplace(key, kerning);
  std::lock_guard lock(shared.lock);
  shared.other.emplace(std::pair{file_, key}, kerning);
  return kerning;
}

namespace {
// Advances of every font file, learnt by any engine and shared by all of the process (each engine
// has fonts of its own): asking the rasteriser loads and hints the glyph, which was most of a
// fresh engine's measuring. Keyed by file and GlyphKey; safe from any thread.
struct SharedAdvances {
  std::mutex lock;
  std::map<std::pair<std::string, uint64_t>, int> byKey;
};

SharedAdvances& Advances() {
  static SharedAdvances advances;  // process-wide: see SharedAdvances
  return advances;
}
}  // namespace

int Font::Advance(uint32_t codepoint, int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  const uint64_t key = GlyphKey(codepoint, pixelSize, bold);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.advance;
  if (auto it = advances_.find(key); it != advances_.end()) return it->second;
  SharedAdvances& shared = Advances();
  {
    std::lock_guard lock(shared.lock);
    if (auto it = shared.byKey.find({file_, key}); it != shared.byKey.end()) {
      advances_.emplace(key, it->second);
      return it->second;
    }
  }
  Select(pixelSize);
  int advance = 0;
  if (codepoint != '?' && !TTF_GlyphIsProvided32(font_, codepoint)) {
    advance = Advance('?', pixelSize, bold);
  } else {
    // As Draw finds it.
    int minX = 0, maxX = 0, minY = 0, maxY = 0, step = 0;
    if (TTF_GlyphMetrics32(font_, codepoint, &minX, &maxX, &minY, &maxY, &step) == 0)
      advance = step + (bold ? BoldWidth(pixelSize) : 0);
  }
  advances_.emplace(key, advance);
  std::lock_guard lock(shared.lock);
  shared.byKey.emplace(std::pair{file_, key}, advance);
  return advance;
}

const Font::Glyph& Font::GetGlyph(uint32_t codepoint, int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  const uint64_t key = GlyphKey(codepoint, pixelSize, bold);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Select(pixelSize);
  if (codepoint != '?' && !TTF_GlyphIsProvided32(font_, codepoint)) {
    const Glyph fallback = GetGlyph('?', pixelSize, bold);
    return glyphs_.emplace(key, fallback).first->second;
  }
  return glyphs_.emplace(key, Rasterise(codepoint, pixelSize, bold)).first->second;
}

// Glyph coverages of every font file, shared read-only by all engines of the process (each
// engine has fonts and atlases of its own): drawing glyphs is most of the cost of a fresh
// engine's first frames of text. Keyed by file, character, size and weight; kept up to a bound
// on their bytes. Safe from any thread.
struct SharedGlyphs {
  static constexpr size_t kMaxBytes = size_t{64} << 20;
  std::mutex lock;
  size_t kept = 0;
  std::map<std::pair<std::string, uint64_t>, Font::Coverage> byKey;
};

SharedGlyphs& Glyphs() {
  static SharedGlyphs glyphs;  // process-wide: see SharedGlyphs
  return glyphs;
}

Font::Coverage Font::SharedCoverage(uint32_t codepoint, int pixelSize, bool bold) {
  const std::pair<std::string, uint64_t> key{file_, GlyphKey(codepoint, pixelSize, bold)};
  SharedGlyphs& shared = Glyphs();
  Coverage coverage;
  bool found = false;
  {
    std::lock_guard lock(shared.lock);
    if (auto it = shared.byKey.find(key); it != shared.byKey.end()) {
      coverage = it->second;
      found = true;
    }
  }
  if (!found) {
    coverage = Draw(codepoint, pixelSize, bold);
    std::lock_guard lock(shared.lock);
    if (shared.kept + coverage.alpha.size() <= SharedGlyphs::kMaxBytes &&
        shared.byKey.emplace(key, coverage).second)
      shared.kept += coverage.alpha.size();
  }
  return coverage;
}

void Font::CopyIntoAtlas(const Coverage& coverage, int texelW, int texelH, int ax, int ay) {
  const int w = coverage.width;
  const int h = coverage.height;
  // Coverage at (x, y), none outside the picture (what pads it to even at half size).
  const auto at = [&](int x, int y) -> uint32_t {
    return x < w && y < h ? coverage.alpha[static_cast<size_t>(y) * static_cast<size_t>(w) +
                                           static_cast<size_t>(x)]
                          : 0;
  };
  // White pixels carrying the coverage, written into the atlas texture itself.
  uint8_t* atlas = texture_->EditPixels();
  for (int y = 0; y < texelH; ++y) {
    uint8_t* out =
        atlas +
        (static_cast<size_t>(ay + y) * static_cast<size_t>(width_) + static_cast<size_t>(ax)) * 4;
    for (int x = 0; x < texelW; ++x) {
      out[x * 4 + 0] = 255;
      out[x * 4 + 1] = 255;
      out[x * 4 + 2] = 255;
      out[x * 4 + 3] =
          static_cast<uint8_t>(half_ ? (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) +
                                        at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) /
                                           4
                                     : at(x, y));
    }
  }
}

Font::Glyph Font::Rasterise(uint32_t codepoint, int pixelSize, bool bold) {
  const Coverage coverage = SharedCoverage(codepoint, pixelSize, bold);

  Glyph glyph;
  glyph.advance = coverage.advance;
  if (coverage.width == 0) return glyph;  // blank (a space), or not drawn
  const int w = coverage.width;
  const int h = coverage.height;
  const int texelW = half_ ? (w + 1) / 2 : w;
  const int texelH = half_ ? (h + 1) / 2 : h;
  int ax = 0, ay = 0;
  if (!Place(texelW, texelH, ax, ay)) {
    Log::Warning("font " + name_ + ": the glyph atlas is full; characters are left out");
    return glyph;
  }
  CopyIntoAtlas(coverage, texelW, texelH, ax, ay);
  glyph.left = coverage.left;
  glyph.top = coverage.top;
  glyph.width = half_ ? 2 * texelW : w;
  glyph.height = half_ ? 2 * texelH : h;
  glyph.texelWidth = texelW;
  glyph.texelHeight = texelH;
  glyph.atlasX = ax;
  glyph.atlasY = ay;
  return glyph;
}

Font::Coverage Font::Draw(uint32_t codepoint, int pixelSize, bool bold) {
  Coverage out;
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(font_, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return out;
  const int extra = bold ? BoldWidth(pixelSize) : 0;
  out.advance = advance + extra;
  SDL_Surface* rendered =
      TTF_RenderGlyph32_Blended(font_, codepoint, SDL_Color{255, 255, 255, 255});
  if (!rendered) return out;
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!surface) return out;

  // The coverage's bounding box. SDL_ttf draws the pen at x = max(0, -minX) and the baseline
  // at y = ascent, rows from the top.
  int x0 = surface->w, x1 = -1, y0 = surface->h, y1 = -1;
  const auto* base = static_cast<const uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    const uint8_t* row = base + static_cast<ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < x0) {  // blank (a space)
    SDL_FreeSurface(surface);
    return out;
  }
  const int penX = std::max(0, -minX);
  const int ascent = TTF_FontAscent(font_);
  const int w = x1 - x0 + 1 + extra;
  const int h = y1 - y0 + 1;
  out.alpha.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  // Bold takes the largest coverage over `extra` pixels to the left, which widens every stroke.
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = base + static_cast<ptrdiff_t>(y0 + y) * surface->pitch;
    uint8_t* line = out.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x) {
      uint8_t coverage = 0;
      for (int k = 0; k <= extra; ++k) {
        const int sx = x0 + x - k;
        if (sx >= x0 && sx <= x1) coverage = std::max(coverage, row[sx * 4 + 3]);
      }
      line[x] = coverage;
    }
  }
  SDL_FreeSurface(surface);
  out.left = x0 - penX;
  out.top = ascent - y0;
  out.width = w;
  out.height = h;
  return out;
}

bool Font::Place(int w, int h, int& x, int& y) {
  if (w + 2 * kPadding > kMaxAtlasSide || h + 2 * kPadding > kMaxAtlasSide) return false;
  for (;;) {
    if (shelfX_ + w + kPadding > width_) {  // next shelf
      shelfY_ += shelfHeight_ + kPadding;
      shelfX_ = kPadding;
      shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPadding <= height_ && shelfX_ + w + kPadding <= width_) {
      x = shelfX_;
      y = shelfY_;
      shelfX_ += w + kPadding;
      shelfHeight_ = std::max(shelfHeight_, h);
      return true;
    }
    if (width_ >= kMaxAtlasSide && height_ >= kMaxAtlasSide) return false;
    Grow();
  }
}

void Font::Grow() {
  // Alternately taller and wider; the old pixels stay at the top left, so glyphs keep their
  // places. A wider atlas lengthens the shelves already begun.
  const int newWidth = height_ > width_ ? width_ * 2 : width_;
  const int newHeight = height_ > width_ ? height_ : height_ * 2;
  std::vector<uint8_t> grown(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight) * 4, 0);
  const uint8_t* old = texture_->pixels().data();
  for (int y = 0; y < height_; ++y)
    std::memcpy(grown.data() + static_cast<size_t>(y) * static_cast<size_t>(newWidth) * 4,
                old + static_cast<size_t>(y) * static_cast<size_t>(width_) * 4,
                static_cast<size_t>(width_) * 4);
  width_ = newWidth;
  height_ = newHeight;
  NewAtlas(std::move(grown));
  ++generation_;
}

void Font::NewAtlas(std::vector<uint8_t> pixels) {
  texture_ = std::make_shared<Texture>(width_, height_, std::move(pixels));
  texture_->name = "font atlas " + name_;
}

const std::shared_ptr<Texture>& Font::texture() {
  return texture_;
}

}  // namespace engine
