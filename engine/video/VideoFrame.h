#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// One decoded picture as 8-bit RGBA, rows top first, no padding (width × 4 bytes a row).
struct VideoFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  double time = 0;      // seconds into the video at which the picture is due
  int64_t index = -1;   // the picture's number in the video (time × frame rate); -1: none yet
  uint64_t serial = 0;  // changes whenever the picture changes

  bool empty() const { return rgba.empty(); }
};

}  // namespace engine
