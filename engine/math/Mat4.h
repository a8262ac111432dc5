#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace engine {

// 4x4 matrix acting on column vectors, stored column-major: element (row, col) is m[col * 4 + row].
struct Mat4 {
  float m[16] = {};

  float& at(int row, int col) { return m[col * 4 + row]; }
  constexpr float at(int row, int col) const { return m[col * 4 + row]; }

  static constexpr Mat4 Identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }
  static constexpr Mat4 Translation(Vec3 t) {
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.x, t.y, t.z, 1}};
  }
  static constexpr Mat4 Scale(Vec3 s) {
    return {{s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1}};
  }
  static Mat4 Rotate(Quat q);
  // Scales, then rotates, then translates: Translation(t) * Rotate(r) * Scale(s).
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
  // Maps the box to the -1..1 cube, looking down -z (near plane to z = -1, far plane to +1).
  static Mat4 Ortho(float left, float right, float bottom, float top, float nearPlane,
                    float farPlane);
  // Vertical field of view in degrees; same depth range and view direction as Ortho.
  static Mat4 Perspective(float fovYDeg, float aspect, float nearPlane, float farPlane);

  // General inverse; a singular matrix gives all zeros.
  Mat4 Inverse() const;
  Mat4 Transpose() const;
  float Determinant() const;

  // Transforms a point, dividing by w when the matrix is projective.
  Vec3 MultiplyPoint(Vec3 p) const;
  // Transforms a point ignoring the bottom row (affine matrices only, no divide).
  Vec3 MultiplyPoint3x4(Vec3 p) const;
  // Transforms a direction: no translation.
  Vec3 MultiplyVector(Vec3 v) const;

  constexpr bool operator==(const Mat4&) const = default;
};

Mat4 operator*(const Mat4& a, const Mat4& b);
Vec4 operator*(const Mat4& a, Vec4 v);

}  // namespace engine
