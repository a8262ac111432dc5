#pragma once

namespace engine {

// A rectangle of whole pixels, origin at the top left.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The part of a source picture that fills a target area when the picture is scaled to cover the
// area with its aspect ratio kept: centred, with what overflows on two opposite sides cut off.
// In source pixels. An empty rectangle when either size has no area.
PixelRect FillCrop(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

}  // namespace engine
