#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace engine {

// What an MP4 (ISO base media) file's header says of its first video track, read from the boxes
// alone, without a codec: the browser build knows a video's size, length and rate from this
// before (or without) a page to play it in. Lengths are the track's own (its media header), as
// the desktop's decoder reports them.
struct Mp4Info {
  int width = 0;  // the track header's display size, pixels
  int height = 0;
  double duration = 0;   // seconds
  double frameRate = 0;  // pictures a second, from the first sample duration; 0 if unknown

  // Empty for a file that is not MP4, holds no video track, or is cut short in its header.
  static std::optional<Mp4Info> Read(std::span<const uint8_t> bytes);
  static std::optional<Mp4Info> ReadFile(const std::filesystem::path& file);
};

}  // namespace engine
