/*
 * Works out, in integers only, which centred part of a source picture covers a target of another
 * shape.
 */
#include "engine/video/FillCrop.h"

#include <algorithm>
#include <cstdint>

namespace engine {

PixelRect FillCrop(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return {};
  // Widened to 64 bits because the products below can exceed an int.
  const int64_t sw = sourceWidth;
  const int64_t sh = sourceHeight;
  const int64_t tw = targetWidth;
  const int64_t th = targetHeight;
  // Compare sw/sh with tw/th without division; the kept length is rounded to the nearest pixel.
  if (sw * th > sh * tw) {
    // Adding th before dividing by 2 * th rounds to nearest: 1920x1080 on 1000x1000 keeps 1080
    // columns from x = 420.
    const int width = static_cast<int>(std::clamp<int64_t>((2 * sh * tw + th) / (2 * th), 1, sw));
    return {(sourceWidth - width) / 2, 0, width, sourceHeight};
  }
  if (sw * th < sh * tw) {
    const int height = static_cast<int>(std::clamp<int64_t>((2 * sw * th + tw) / (2 * tw), 1, sh));
    return {0, (sourceHeight - height) / 2, sourceWidth, height};
  }
  return {0, 0, sourceWidth, sourceHeight};
}

}  // namespace engine
