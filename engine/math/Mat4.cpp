/*
 * Builds rotation, combined transform and projection matrices, and multiplies, transposes and
 * inverts them. Elements are reached through at(row, col), except in the inverse, which works on
 * the raw array. Vectors are columns, so in a * b the matrix b acts first. Determinant and Inverse
 * share one cofactor routine, and MultiplyPoint goes through the full 4x4 product because it needs
 * w.
 */
#include "engine/math/Mat4.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine {

// Expands the unit quaternion formula without normalizing, so a q of another length gives a matrix
// that is not a pure rotation.
Mat4 Mat4::Rotate(Quat q) {
  const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
  const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  Mat4 r = Identity();
  r.at(0, 0) = 1.0f - (yy + zz);
  r.at(0, 1) = xy - wz;
  r.at(0, 2) = xz + wy;
  r.at(1, 0) = xy + wz;
  r.at(1, 1) = 1.0f - (xx + zz);
  r.at(1, 2) = yz - wx;
  r.at(2, 0) = xz - wy;
  r.at(2, 1) = yz + wx;
  r.at(2, 2) = 1.0f - (xx + yy);
  return r;
}

Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
  Mat4 out = Rotate(r);
  const float scale[3] = {s.x, s.y, s.z};
  // Scaling whole columns equals multiplying by Scale(s) on the right, so the scale acts along the
  // axes before rotation. Scaling rows would apply it after rotation instead.
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) out.at(row, col) *= scale[col];
  }
  out.at(0, 3) = t.x;
  out.at(1, 3) = t.y;
  out.at(2, 3) = t.z;
  return out;
}

Mat4 Mat4::Ortho(float left, float right, float bottom, float top, float nearPlane,
                 float farPlane) {
  Mat4 r = Identity();
  r.at(0, 0) = 2.0f / (right - left);
  r.at(1, 1) = 2.0f / (top - bottom);
  r.at(2, 2) = -2.0f / (farPlane - nearPlane);
  r.at(0, 3) = -(right + left) / (right - left);
  r.at(1, 3) = -(top + bottom) / (top - bottom);
  r.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
  return r;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float nearPlane, float farPlane) {
  // Cotangent of half the field of view: at 90 degrees f is 1, so a point as high as it is far
  // away lands on the top edge.
  const float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
  Mat4 r;
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  // These two terms fix the depth range once divided by w. With near 1 and far 3 they are -2 and
  // -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
  r.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
  r.at(2, 3) = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
  // Makes w equal to -z, the distance in front of the eye, which the later divide uses. Element
  // (3, 3) must stay 0, so r starts from zeros rather than Identity().
  r.at(3, 2) = -1.0f;
  return r;
}

Mat4 Mat4::Transpose() const {
  Mat4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) r.at(row, col) = at(col, row);
  }
  return r;
}

namespace {

// Cofactor expansion; the layout-agnostic form (the inverse of the transpose is the transpose of
// the inverse), so it works on the raw array whichever way it is read.
float Cofactors(const float* m, float* inv) {
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
           m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
            m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
           m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Expands along the first four elements, reusing cofactors already computed; inv is not yet
  // divided by this determinant.
  return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

}  // namespace

float Mat4::Determinant() const {
  // The cofactors are thrown away, so calling this before Inverse does the same work twice.
  float inv[16];
  return Cofactors(m, inv);
}

Mat4 Mat4::Inverse() const {
  Mat4 r;
  const float det = Cofactors(m, r.m);
  // r already holds raw cofactors here, so a fresh zero matrix is returned. The test is exact: a
  // nearly singular matrix is still inverted, with very large entries.
  if (det == 0.0f || !std::isfinite(det)) return Mat4{};
  const float invDet = 1.0f / det;
  for (float& v : r.m) v *= invDet;
  return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  const Vec4 h = *this * Vec4{p.x, p.y, p.z, 1.0f};
  // w is 1 for affine matrices, so the divide is skipped; for w == 0 the undivided coordinates are
  // returned instead of dividing by zero.
  if (h.w == 1.0f || h.w == 0.0f) return h.XYZ();
  return h.XYZ() / h.w;
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Uses the upper 3x3 part as it is, so scale changes the length of the result. Surface normals
// under non-uniform scale need the inverse transpose instead.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int col = 0; col < 4; ++col) {
    // Fills a local result, so a = a * b works although both operands are references.
    for (int row = 0; row < 4; ++row) {
      r.at(row, col) = a.at(row, 0) * b.at(0, col) + a.at(row, 1) * b.at(1, col) +
                       a.at(row, 2) * b.at(2, col) + a.at(row, 3) * b.at(3, col);
    }
  }
  return r;
}

Vec4 operator*(const Mat4& a, Vec4 v) {
  return {a.at(0, 0) * v.x + a.at(0, 1) * v.y + a.at(0, 2) * v.z + a.at(0, 3) * v.w,
          a.at(1, 0) * v.x + a.at(1, 1) * v.y + a.at(1, 2) * v.z + a.at(1, 3) * v.w,
          a.at(2, 0) * v.x + a.at(2, 1) * v.y + a.at(2, 2) * v.z + a.at(2, 3) * v.w,
          a.at(3, 0) * v.x + a.at(3, 1) * v.y + a.at(3, 2) * v.z + a.at(3, 3) * v.w};
}

}  // namespace engine
