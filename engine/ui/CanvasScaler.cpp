/*
 * Computes the canvas scale factor from the screen size and remembers the last blended answer.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine {

float CanvasScaler::ScaleFor(Vec2 pixels) const {
  if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  // Written as !(x > 0) so that NaN is turned away along with zero and negative sizes.
  if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(pixels.x > 0) ||
      !(pixels.y > 0))
    return 1;
  // Every input of the blend must be compared here, or a change to it would return a stale scale.
  if (memo_.valid && memo_.pixels == pixels && memo_.reference == referenceResolution &&
      memo_.match == matchWidthOrHeight)
    return memo_.scale;
  const float logWidth = std::log2(pixels.x / referenceResolution.x);
  const float logHeight = std::log2(pixels.y / referenceResolution.y);
  // 2160 x 1920 pixels against 1080 x 1920 give logs 1 and 0; match 0.5 yields 2^0.5, about 1.41.
  const float scale = std::exp2(Lerp(logWidth, logHeight, matchWidthOrHeight));
  memo_ = {pixels, referenceResolution, matchWidthOrHeight, scale, true};
  return scale;
}

void CanvasScaler::Fields(FieldVisitor& v) {
  v("uiScaleMode", uiScaleMode);
  v("referenceResolution", referenceResolution);
  v("matchWidthOrHeight", matchWidthOrHeight);
  v("scaleFactor", scaleFactor);
}

}  // namespace engine
