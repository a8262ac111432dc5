/*
 * A four-float value type for homogeneous coordinates, converting from Vec3 with an explicit w and
 * back by dropping it.
 */
#pragma once

#include "engine/math/Vec3.h"

namespace engine {

struct Vec4 {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 0;

  constexpr Vec4() = default;
  constexpr Vec4(float xv, float yv, float zv, float wv) : x(xv), y(yv), z(zv), w(wv) {}

  // Drops w without dividing by it, so a projected point needs its perspective divide first.
  constexpr Vec3 XYZ() const { return {x, y, z}; }
  constexpr Vec4 operator-() const { return {-x, -y, -z, -w}; }
  constexpr bool operator==(const Vec4&) const = default;

  static constexpr float Dot(Vec4 a, Vec4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // A point (w = 1) or direction (w = 0) in homogeneous form.
  static constexpr Vec4 FromVec3(Vec3 v, float w) { return {v.x, v.y, v.z, w}; }
};

constexpr Vec4 operator+(Vec4 a, Vec4 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
// Subtracts w too: two points with w = 1 give w = 0, a direction.
constexpr Vec4 operator-(Vec4 a, Vec4 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vec4 operator*(Vec4 v, float s) {
  return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vec4 operator*(float s, Vec4 v) {
  return {v.x * s, v.y * s, v.z * s, v.w * s};
}

}  // namespace engine
