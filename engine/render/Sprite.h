#pragma once

#include <memory>

#include "engine/core/Asset.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/render/Texture.h"

namespace engine {

// A part of a texture drawn as one picture: a rectangle of the texture in pixels (from its
// bottom left), a pivot (the point placed at its object's origin, in 0..1 of the rectangle from
// its bottom left; 0.5, 0.5 is the centre) and a scale: pixels of the texture per world unit.
// At 100 pixels a unit, a picture 108 pixels wide spans a tenth of the field.
class Sprite final : public Asset {
 public:
  static constexpr float kDefaultPixelsPerUnit = 100;

  // The rectangle is clipped to the texture. Null for a null texture or an empty rectangle;
  // pixelsPerUnit ≤ 0 falls back to 100.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect,
                                        Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = kDefaultPixelsPerUnit);
  // The whole texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = kDefaultPixelsPerUnit);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Vec2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // World units at scale 1.
  Vec2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
  // The picture's extent in its object's space (world units at scale 1), the pivot at the origin.
  Rect localRect() const;

  Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit);

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vec2 pivot_;
  float pixelsPerUnit_;
};

}  // namespace engine
