/*
 * A plain two-float value type for points and directions. Arithmetic, comparison and blending are
 * constexpr, while the functions that need a length go through std::sqrt. Compound operators
 * change the object in place; the free operators at the end return new values. Moving, clamping
 * and angle functions are only declared here and build on SqrMagnitude and Dot.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float xv, float yv) : x(xv), y(yv) {}

  // Cheaper than Magnitude when only comparing lengths: MoveTowards and ClampMagnitude test it
  // against a squared limit and take the root only if they must scale.
  float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Unit vector in the same direction; vectors shorter than 1e-5 give zero.
  Vec2 Normalized() const {
    const float mag = Magnitude();
    // For (3, 4) the length is 5 and the result (0.6, 0.8); the cutoff keeps a zero vector from
    // being divided by zero.
    return mag > 1e-5f ? Vec2{x / mag, y / mag} : Vec2{};
  }

  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr Vec2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }
  // Exact comparison with no tolerance, so results reached by different arithmetic can compare
  // unequal.
  constexpr bool operator==(const Vec2&) const = default;

  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return Vec2{a.x - b.x, a.y - b.y}.Magnitude(); }
  static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vec2 Min(Vec2 a, Vec2 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
  }
  static constexpr Vec2 Max(Vec2 a, Vec2 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
  }
  // Values of t outside 0..1 extrapolate: from 0 to 10, t = 1.5 gives 15.
  static constexpr Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // t clamped to 0..1.
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return LerpUnclamped(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
  }
  // Moves current towards target by at most maxDelta units, never overshooting.
  static Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta);
  // Scales v down to maxLength along its own direction; a vector already within the limit comes
  // back unchanged.
  static Vec2 ClampMagnitude(Vec2 v, float maxLength);
  // Unsigned angle between the two directions in degrees, 0..180.
  static float Angle(Vec2 from, Vec2 to);
  // As Angle, positive when to is counter-clockwise from from.
  static float SignedAngle(Vec2 from, Vec2 to);

  static constexpr Vec2 Zero() { return {0, 0}; }
  static constexpr Vec2 One() { return {1, 1}; }
  static constexpr Vec2 Up() { return {0, 1}; }
  static constexpr Vec2 Down() { return {0, -1}; }
  static constexpr Vec2 Left() { return {-1, 0}; }
  static constexpr Vec2 Right() { return {1, 0}; }
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}
constexpr Vec2 operator-(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
constexpr Vec2 operator*(Vec2 v, float s) {
  return {v.x * s, v.y * s};
}
constexpr Vec2 operator*(float s, Vec2 v) {
  return {v.x * s, v.y * s};
}
constexpr Vec2 operator/(Vec2 v, float s) {
  return {v.x / s, v.y / s};
}

}  // namespace engine
