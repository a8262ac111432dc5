/*
 * Makes sprites from part or all of a texture and places their area around the pivot; the
 * whole-texture Create goes through the clipping one.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit
                                                                       : kDefaultPixelsPerUnit) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
  if (!texture) return nullptr;
  const float w = static_cast<float>(texture->width());
  const float h = static_cast<float>(texture->height());
  const float x0 = std::clamp(rect.xMin(), 0.0f, w);
  const float y0 = std::clamp(rect.yMin(), 0.0f, h);
  const float x1 = std::clamp(rect.xMax(), 0.0f, w);
  const float y1 = std::clamp(rect.yMax(), 0.0f, h);
  // On a texture 32 pixels wide, x from -10 to 50 is clipped to 0 to 32. A rectangle wholly
  // outside ends with equal edges and gives null, as does a NaN edge, which fails the comparison.
  if (!(x1 > x0) || !(y1 > y0)) return nullptr;
  return std::make_shared<Sprite>(std::move(texture), Rect(x0, y0, x1 - x0, y1 - y0), pivot,
                                  pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vec2 pivot,
                                       float pixelsPerUnit) {
  if (!texture) return nullptr;
  // Measured first, because the call below moves the texture away.
  const Rect whole(0, 0, static_cast<float>(texture->width()),
                   static_cast<float>(texture->height()));
  return Create(std::move(texture), whole, pivot, pixelsPerUnit);
}

// 200 by 100 pixels at 100 a unit, pivot centred, gives (-1, -0.5) with size 2 by 1.
Rect Sprite::localRect() const {
  const Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

}  // namespace engine
