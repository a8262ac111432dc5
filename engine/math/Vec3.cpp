/*
 * Implements the Vec3 steps, projections and angles; ProjectOnPlane builds on Project, and
 * SignedAngle on Angle.
 */
#include "engine/math/Vec3.h"

#include "engine/math/MathUtil.h"
#include "engine/math/Trig.h"

namespace engine {

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float sqrDist = d.SqrMagnitude();
  // The zero test keeps the division below from dividing by zero when maxDelta is negative.
  if (sqrDist == 0.0f || (maxDelta >= 0.0f && sqrDist <= maxDelta * maxDelta)) return target;
  return current + d * (maxDelta / std::sqrt(sqrDist));
}

Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
  const float sqr = v.SqrMagnitude();
  if (sqr <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sqr));
}

Vec3 Vec3::Project(Vec3 v, Vec3 onNormal) {
  const float sqr = onNormal.SqrMagnitude();
  if (sqr < kEpsilon) return Zero();
  // Dividing by the squared length cancels the normal's own length: (3, 4, 0) onto (2, 0, 0) gives
  // 6 / 4 = 1.5, hence (3, 0, 0).
  return onNormal * (Dot(v, onNormal) / sqr);
}

Vec3 Vec3::ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
  // A near-zero normal projects to zero, so v comes back unchanged.
  return v - Project(v, planeNormal);
}

Vec3 Vec3::Reflect(Vec3 direction, Vec3 normal) {
  return direction - normal * (2.0f * Dot(normal, direction));
}

float Vec3::Angle(Vec3 from, Vec3 to) {
  const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  return Acos(Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float Vec3::SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  // The cross product points along axis for a counterclockwise turn and against it for a clockwise
  // one.
  return Angle(from, to) * Sign(Dot(axis, Cross(from, to)));
}

}  // namespace engine
