#pragma once

#include <box2d/b2_math.h>

#include <cmath>

#include "engine/math/Quat.h"
#include "engine/math/Trig.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

// Conversions between engine values and Box2D's. One engine unit is one Box2D metre.
namespace engine::box2d {

inline b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}
inline Vec2 FromB2(const b2Vec2& v) {
  return {v.x, v.y};
}

constexpr float kDegreesPerRadian = 57.29577951308232f;

// The turn about the view axis (z) in radians: the direction the rotation gives the x axis,
// projected onto the field. Exact for rotations about z alone.
inline float ZAngle(Quat rotation) {
  const Vec3 right = rotation * Vec3::Right();
  return Atan2(right.y, right.x);
}

// `rotation` turned about the world z axis so that its z angle becomes `angle` (radians). A
// rotation about z alone is rebuilt exactly rather than composed, so round-off does not build up.
inline Quat WithZAngle(Quat rotation, float angle) {
  if (std::fabs(rotation.x) < 1e-6f && std::fabs(rotation.y) < 1e-6f)
    return {0, 0, Sin(angle * 0.5f), Cos(angle * 0.5f)};
  const float turn = angle - ZAngle(rotation);
  const Quat about = {0, 0, Sin(turn * 0.5f), Cos(turn * 0.5f)};
  return (about * rotation).Normalized();
}

}  // namespace engine::box2d
