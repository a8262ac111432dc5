#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// Scales an RGBA picture to another size, bilinear. FFmpeg's scaler on the desktop; a plain one
// of our own in the browser build, which has no FFmpeg. Keeps what it can reuse between calls of
// the same sizes.
class RgbaScaler {
 public:
  RgbaScaler();
  ~RgbaScaler();
  RgbaScaler(const RgbaScaler&) = delete;
  RgbaScaler& operator=(const RgbaScaler&) = delete;

  // `source`: `width` × `height` pixels, rows `stride` bytes apart; `target`: tightly packed
  // rows. False (nothing written) when no scaler can be made for these sizes.
  bool Scale(const uint8_t* source, int stride, int width, int height, uint8_t* target,
             int targetWidth, int targetHeight);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
