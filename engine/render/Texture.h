#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Color32.h"

namespace engine {

enum class FilterMode : int32_t {
  Point,     // nearest pixel: crisp edges when enlarged
  Bilinear,  // blends neighbouring pixels (the software renderer always samples the nearest)
};

// A picture in memory: width × height pixels of 4 bytes (R, G, B, A, not premultiplied), stored
// in rows from the top, as PNG files hold them. Pixel coordinates given to GetPixel and SetPixel
// (and sprite rectangles) count from the bottom left, like every other position in the engine.
// Made in code or decoded from PNG; the drawing service uploads it to each renderer on first use
// and again after a change.
class Texture final : public Asset {
 public:
  // Largest width or height accepted, in pixels.
  static constexpr int kMaxSize = 16384;
  // At most 64 Mi pixels (256 MiB of RGBA) in all, checked from a PNG's header before decoding.
  static constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

  // A copy of `rgba` (width × height × 4 bytes). Null, with a warning, for a size out of range or
  // a byte count that does not match.
  static std::shared_ptr<Texture> FromRgba(int width, int height, std::span<const uint8_t> rgba);
  // Every pixel `color` (the GUI's plain boxes are 1 × 1).
  static std::shared_ptr<Texture> Solid(Color32 color, int width = 1, int height = 1);
  // Decodes PNG bytes. Null, with a warning naming `source`, when they are not a picture. The
  // same bytes are decoded once for the whole process, as with LoadPng.
  static std::shared_ptr<Texture> DecodePng(std::span<const uint8_t> bytes,
                                            const std::string& source);
  // Null, with a warning naming the file, when it is missing or not a picture. A file is decoded
  // once for the whole process (again when it changes): textures loaded from it share its pixels
  // read-only until their first change, so engines on other threads may load it too.
  static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file);
  // Writes `rgba` (rows from the top) as a PNG file. False, with an error in the log, on failure.
  static bool SavePng(const std::filesystem::path& file, int width, int height,
                      std::span<const uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return shared_ ? *shared_ : pixels_; }

  // (x, y) from the bottom left; out-of-range reads give transparent black and writes do nothing.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 color);
  // Replaces every pixel; false when the byte count is not width × height × 4.
  bool SetPixels(std::span<const uint8_t> rgba);
  bool SavePng(const std::filesystem::path& file) const;

  FilterMode filterMode = FilterMode::Bilinear;

  // Unique for the process; lets renderers keep their uploaded copy.
  uint64_t id() const { return id_; }
  // Bumped by every change of the pixels, so the uploaded copy is refreshed.
  uint32_t version() const { return version_; }

  Texture(int width, int height, std::vector<uint8_t> rgba);

 private:
  Texture(int width, int height, std::shared_ptr<const std::vector<uint8_t>> decoded);
  size_t Offset(int x, int y) const;
  // Before the first change: a copy of the shared pixels of its own.
  void Own();
  // Hands this freshly decoded texture's pixels over to be shared; returns them.
  std::shared_ptr<const std::vector<uint8_t>> Share();

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  // While set, the pixels are these: a decoded file's, shared read-only across the process.
  std::shared_ptr<const std::vector<uint8_t>> shared_;
  uint64_t id_;
  uint32_t version_ = 0;
};

}  // namespace engine
