#pragma once

#include "engine/math/Vec3.h"

namespace engine {

// Rotation as a unit quaternion. a * b applies b first, then a.
struct Quat {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  constexpr Quat() = default;
  constexpr Quat(float xv, float yv, float zv, float wv) : x(xv), y(yv), z(zv), w(wv) {}

  static constexpr Quat Identity() { return {0, 0, 0, 1}; }

  // Rotation from Euler angles in degrees, applied about Z first, then X, then Y.
  static Quat Euler(Vec3 degrees);
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  // Euler angles in degrees (same order as Euler), each in [0, 360).
  Vec3 EulerAngles() const;

  static Quat AngleAxis(float degrees, Vec3 axis);
  // Rotation mapping +z to forward with +y turned as close to up as possible.
  // Zero forward gives identity; forward parallel to up gives the shortest turn from +z.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
  // Shortest rotation turning direction from onto direction to.
  static Quat FromToRotation(Vec3 from, Vec3 to);

  Quat Normalized() const;
  Quat Inverse() const;
  static Quat Inverse(Quat q) { return q.Inverse(); }

  static constexpr float Dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees between the two orientations, 0..180.
  static float Angle(Quat a, Quat b);

  // Normalised linear blend along the short way; t clamped to 0..1.
  static Quat Lerp(Quat a, Quat b, float t);
  static Quat LerpUnclamped(Quat a, Quat b, float t);
  // Constant-speed blend along the short way; t clamped to 0..1.
  static Quat Slerp(Quat a, Quat b, float t);
  static Quat SlerpUnclamped(Quat a, Quat b, float t);
  // Turns from towards to by at most maxDegrees (negative turns away).
  static Quat RotateTowards(Quat from, Quat to, float maxDegrees);

  // True when the two represent the same rotation within eps per component (q and -q match).
  static bool ApproxEqual(Quat a, Quat b, float eps = 1e-5f);

  constexpr bool operator==(const Quat&) const = default;
};

constexpr Quat operator*(Quat a, Quat b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by q (q assumed unit length).
constexpr Vec3 operator*(Quat q, Vec3 v) {
  const Vec3 u{q.x, q.y, q.z};
  const Vec3 t = Vec3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vec3::Cross(u, t);
}

}  // namespace engine
