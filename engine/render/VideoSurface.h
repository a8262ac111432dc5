#pragma once

#include <cstdint>

namespace engine {

// Something that shows video pictures: a UI picture, a texture, the full-screen overlay.
// Implemented by the drawing side, so it lives with drawing, below both the UI and the video
// service; the video service writes into it.
class VideoSurface {
 public:
  virtual ~VideoSurface() = default;
  // A new picture: `rgba` holds width × height × 4 bytes, rows top first. Valid for the call only.
  virtual void ShowVideoFrame(int width, int height, const uint8_t* rgba) = 0;
  // Playback stopped: drop the picture and show what the surface shows without video.
  virtual void ClearVideo() {}
  // Output pixels the whole picture spans as shown now in the window; 0 × 0 when the surface
  // cannot tell (or draws offscreen). A player decodes no larger than this.
  struct Size {
    int width = 0;
    int height = 0;
  };
  virtual Size shownPixels() const { return {}; }
};

}  // namespace engine
