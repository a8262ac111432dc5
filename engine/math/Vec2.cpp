/*
 * Implements the Vec2 operations that need a square root or an angle, comparing squared lengths
 * first where that can settle the result.
 */
#include "engine/math/Vec2.h"

#include "engine/math/MathUtil.h"
#include "engine/math/Trig.h"

namespace engine {

Vec2 Vec2::MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
  const Vec2 d = target - current;
  const float sqrDist = d.SqrMagnitude();
  // Equal points return here, before the division by distance; a negative maxDelta skips the snap
  // and moves away from target.
  if (sqrDist == 0.0f || (maxDelta >= 0.0f && sqrDist <= maxDelta * maxDelta)) return target;
  return current + d * (maxDelta / std::sqrt(sqrDist));
}

Vec2 Vec2::ClampMagnitude(Vec2 v, float maxLength) {
  const float sqr = v.SqrMagnitude();
  if (sqr <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sqr));
}

float Vec2::Angle(Vec2 from, Vec2 to) {
  const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past ±1, where Acos gives NaN.
  return Acos(Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float Vec2::SignedAngle(Vec2 from, Vec2 to) {
  return Angle(from, to) * Sign(from.x * to.y - from.y * to.x);
}

}  // namespace engine
