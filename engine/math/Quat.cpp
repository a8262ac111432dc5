#include "engine/math/Quat.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/math/Trig.h"

namespace engine {

namespace {

Quat Scaled(Quat q, float s) {
  return {q.x * s, q.y * s, q.z * s, q.w * s};
}
Quat Sum(Quat a, Quat b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
Quat Negated(Quat q) {
  return {-q.x, -q.y, -q.z, -q.w};
}

// Quaternion of the rotation whose matrix has columns r, u, f (an orthonormal right-handed basis).
Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
  const float m00 = r.x, m10 = r.y, m20 = r.z;
  const float m01 = u.x, m11 = u.y, m21 = u.z;
  const float m02 = f.x, m12 = f.y, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  // Divide by the largest of the four candidates to stay well conditioned.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

// Degrees wrapped into [0, 360).
float WrapDegrees(double radians) {
  double deg = radians * (180.0 / 3.14159265358979323846);
  deg = std::fmod(deg, 360.0);
  if (deg < 0.0) deg += 360.0;
  float out = static_cast<float>(deg);
  if (out >= 360.0f) out = 0.0f;  // a value just under 360 may round up to it
  return out;
}

}  // namespace

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  const float hx = xDeg * kDeg2Rad * 0.5f;
  const float hy = yDeg * kDeg2Rad * 0.5f;
  const float hz = zDeg * kDeg2Rad * 0.5f;
  const Quat qx{Sin(hx), 0, 0, Cos(hx)};
  const Quat qy{0, Sin(hy), 0, Cos(hy)};
  const Quat qz{0, 0, Sin(hz), Cos(hz)};
  return qy * qx * qz;
}

Quat Quat::Euler(Vec3 degrees) {
  return Euler(degrees.x, degrees.y, degrees.z);
}

Vec3 Quat::EulerAngles() const {
  // Decompose R = Ry * Rx * Rz in double: near the poles the float matrix terms lose too much.
  double qx = x, qy = y, qz = z, qw = w;
  const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  if (n == 0.0) return {};
  qx /= n;
  qy /= n;
  qz /= n;
  qw /= n;
  const double m00 = 1 - 2 * (qy * qy + qz * qz);
  const double m02 = 2 * (qx * qz + qw * qy);
  const double m10 = 2 * (qx * qy + qw * qz);
  const double m11 = 1 - 2 * (qx * qx + qz * qz);
  const double m12 = 2 * (qy * qz - qw * qx);
  const double m20 = 2 * (qx * qz - qw * qy);
  const double m22 = 1 - 2 * (qx * qx + qy * qy);

  const double cosX = Hypot(m10, m11);
  const double ax = Atan2(-m12, cosX);
  double ay, az;
  if (cosX > 1e-9) {
    ay = Atan2(m02, m22);
    az = Atan2(m10, m11);
  } else {
    // Looking straight up or down: Y and Z turn about the same axis, so fold it all into Y.
    ay = Atan2(-m20, m00);
    az = 0.0;
  }
  return {WrapDegrees(ax), WrapDegrees(ay), WrapDegrees(az)};
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  const float mag = axis.Magnitude();
  if (mag < 1e-6f) return Identity();
  const float half = degrees * kDeg2Rad * 0.5f;
  const Vec3 a = axis * (Sin(half) / mag);
  return {a.x, a.y, a.z, Cos(half)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  const float fm = forward.Magnitude();
  if (fm < 1e-6f) return Identity();
  const Vec3 f = forward / fm;
  const float um = up.Magnitude();
  Vec3 r = um < 1e-6f ? Vec3{} : Vec3::Cross(up / um, f);
  const float rm = r.Magnitude();
  if (rm < 1e-6f) return FromToRotation(Vec3::Forward(), f);
  r /= rm;
  return FromBasis(r, Vec3::Cross(f, r), f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  const float fm = from.Magnitude();
  const float tm = to.Magnitude();
  if (fm < 1e-6f || tm < 1e-6f) return Identity();
  const Vec3 a = from / fm;
  const Vec3 b = to / tm;
  const float d = Vec3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return Identity();
  if (d <= -1.0f + 1e-6f) {
    // Opposite: any axis perpendicular to a will do.
    Vec3 axis = Vec3::Cross(Vec3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vec3 c = Vec3::Cross(a, b);
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::Normalized() const {
  const float mag = std::sqrt(Dot(*this, *this));
  if (mag < 1e-6f) return Identity();
  return Scaled(*this, 1.0f / mag);
}

Quat Quat::Inverse() const {
  const float sqr = Dot(*this, *this);
  if (sqr == 0.0f) return Identity();
  return {-x / sqr, -y / sqr, -z / sqr, w / sqr};
}

float Quat::Angle(Quat a, Quat b) {
  if (a == b) return 0.0f;  // the product below leaves rounding noise of ~1e-7 degrees
  // atan2 of the relative rotation keeps small angles accurate (acos of a dot near 1 does not)
  // and is independent of the inputs' lengths.
  const Quat r = Quat{-a.x, -a.y, -a.z, a.w} * b;
  const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0f * Atan2(s, std::fabs(r.w)) * kRad2Deg;
}

Quat Quat::LerpUnclamped(Quat a, Quat b, float t) {
  if (Dot(a, b) < 0.0f) b = Negated(b);
  return Sum(Scaled(a, 1.0f - t), Scaled(b, t)).Normalized();
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
  return LerpUnclamped(a, b, Clamp01(t));
}

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
  a = a.Normalized();
  b = b.Normalized();
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = Negated(b);
    d = -d;
  }
  // Nearly equal: the sine ratio is ill conditioned, and the linear blend is as good.
  if (d > 0.9995f) return Sum(Scaled(a, 1.0f - t), Scaled(b, t)).Normalized();
  const float theta = Acos(std::min(d, 1.0f));
  const float sinTheta = Sin(theta);
  const float wa = Sin((1.0f - t) * theta) / sinTheta;
  const float wb = Sin(t * theta) / sinTheta;
  return Sum(Scaled(a, wa), Scaled(b, wb)).Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  return SlerpUnclamped(a, b, Clamp01(t));
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f || maxDegrees >= angle) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

bool Quat::ApproxEqual(Quat a, Quat b, float eps) {
  const bool same = std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps &&
                    std::fabs(a.z - b.z) <= eps && std::fabs(a.w - b.w) <= eps;
  const bool opposite = std::fabs(a.x + b.x) <= eps && std::fabs(a.y + b.y) <= eps &&
                        std::fabs(a.z + b.z) <= eps && std::fabs(a.w + b.w) <= eps;
  return same || opposite;
}

}  // namespace engine
