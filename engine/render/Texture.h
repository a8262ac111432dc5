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
// Made in code or read from PNG; the drawing service uploads it to each renderer on first use
// and again after a change.
//
// A picture read from PNG keeps the file's bytes and is decoded when its pixels are first asked
// for (its size comes from the header): a run that draws nothing decodes nothing. Until its
// first change it may also let its decoded pixels go (ReleaseDecoded, once a renderer holds its
// own copy) and decodes them again when next asked.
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
  // PNG bytes, decoded on first use. Null, with a warning naming `source`, when they are not a
  // whole PNG (no signature, a size out of range, a chunk cut short or failing its checksum);
  // data that passes those checks and still fails to decode warns once then and reads as
  // transparent pixels of the header's size.
  static std::shared_ptr<Texture> DecodePng(std::span<const uint8_t> bytes,
                                            const std::string& source);
  // The same for a file, read whole now. Null, with a warning naming the file, when it is missing
  // or not a whole PNG. Textures of the same unchanged file (or the same bytes) share its decoded
  // pixels read-only until their first change, also across engines on other threads; the shared
  // pixels are freed when no texture holds them.
  static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file);
  // Writes `rgba` (rows from the top) as a PNG file. False, with an error in the log, on failure.
  static bool SavePng(const std::filesystem::path& file, int width, int height,
                      std::span<const uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  // Decodes a PNG-read picture first when its pixels are not in memory.
  const std::vector<uint8_t>& pixels() const {
    if (shared_) return *shared_;
    if (encoded_ && pixels_.empty()) Decode();
    return shared_ ? *shared_ : pixels_;
  }
  // Read from PNG and unchanged since: art made for the reference screen, not pixels made in code.
  bool fromPng() const { return encoded_ != nullptr; }
  // True while the pixels of a PNG-read picture are in memory (a picture made in code always).
  bool decoded() const { return !encoded_ || shared_ || !pixels_.empty(); }
  // Lets the decoded pixels of an unchanged PNG-read picture go; they are decoded again when next
  // asked for. Does nothing for a picture made in code or changed since it was read.
  void ReleaseDecoded() const;

  // (x, y) from the bottom left; out-of-range reads give transparent black and writes do nothing.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 color);
  // The pixels (rows from the top) to change in place; counts as a change, so each renderer
  // refreshes its copy when it next draws the texture.
  uint8_t* EditPixels();
  // Replaces every pixel; false when the byte count is not width × height × 4.
  bool SetPixels(std::span<const uint8_t> rgba);
  bool SavePng(const std::filesystem::path& file) const;

  FilterMode filterMode = FilterMode::Bilinear;

  // Unique for the process; lets renderers keep their uploaded copy.
  uint64_t id() const { return id_; }
  // Bumped by every change of the pixels, so the uploaded copy is refreshed.
  uint32_t version() const { return version_; }

  Texture(int width, int height, std::vector<uint8_t> rgba);

  // The PNG-read picture's shared record: its bytes and the pixels decoded from them.
  struct Encoded;

 private:
  Texture(int width, int height, std::shared_ptr<Encoded> encoded);
  size_t Offset(int x, int y) const;
  // Before the first change: pixels of its own, decoded if need be; the PNG is let go.
  void UnsharePixels();
  // Puts the pixels of the PNG in memory (shared with the other textures of the same PNG).
  void Decode() const;

  int width_ = 0;
  int height_ = 0;
  // The pixels once the texture has its own (made in code, or changed since it was read).
  std::vector<uint8_t> pixels_;
  // A PNG-read picture until its first change: where its pixels are decoded from, and, while in
  // memory, those pixels, shared read-only across the process.
  std::shared_ptr<Encoded> encoded_;
  mutable std::shared_ptr<const std::vector<uint8_t>> shared_;
  uint64_t id_;
  uint32_t version_ = 0;
};

}  // namespace engine
