#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec2.h"

namespace engine {

enum class CanvasScaleMode : int32_t {
  ConstantPixelSize,    // canvas units are `scaleFactor` pixels
  ScaleWithScreenSize,  // the reference resolution is fitted to the screen
};

// Sets its canvas's scale factor (screen pixels per canvas unit). With ScaleWithScreenSize the
// factor blends the width ratio and the height ratio geometrically: matchWidthOrHeight 0 fits the
// reference width to the screen's, 1 the reference height, 0.5 splits the difference evenly
// (2 ^ lerp(log2 wRatio, log2 hRatio, match)).
class CanvasScaler final : public Component {
 public:
  CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;  // for ConstantPixelSize

  // The factor for a canvas of `pixels` screen pixels.
  float ScaleFor(Vec2 pixels) const;

  void Fields(FieldVisitor& v) override;

 private:
  // The last ScaleWithScreenSize answer and everything it came from: the UI asks several times
  // a frame, and the logarithms cost more than the comparisons.
  struct Memo {
    Vec2 pixels;
    Vec2 reference;
    float match = 0;
    float scale = 0;
    bool valid = false;
  };
  mutable Memo memo_;
};

}  // namespace engine
