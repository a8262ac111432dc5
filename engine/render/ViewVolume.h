#pragma once

#include <array>

#include "engine/math/Bounds.h"
#include "engine/math/Vec3.h"

namespace engine {

// A plane as a unit normal and an offset: points p with Dot(normal, p) + distance = 0 lie on it,
// and the side the normal points to is positive.
struct Plane {
  Vec3 normal{0, 0, 1};
  float distance = 0;

  Plane() = default;
  Plane(Vec3 n, Vec3 pointOnPlane)
      : normal(n.Normalized()), distance(-Vec3::Dot(normal, pointOnPlane)) {}
  float SignedDistance(Vec3 p) const { return Vec3::Dot(normal, p) + distance; }
};

// What a camera sees: six planes facing inwards (left, right, bottom, top, near, far).
struct ViewVolume {
  std::array<Plane, 6> planes;

  // Slack for rounding, in world units (a hundredth of a pixel at 100 pixels a unit).
  static constexpr float kTolerance = 1e-4f;

  // True when the box lies inside or crosses the volume; touching counts. Like every six-plane
  // test it may pass a box just outside a corner of the volume, which only costs a wasted draw.
  bool Intersects(const Bounds& box) const {
    for (const Plane& p : planes) {
      const float reach = box.extents.x * Abs(p.normal.x) + box.extents.y * Abs(p.normal.y) +
                          box.extents.z * Abs(p.normal.z);
      if (p.SignedDistance(box.center) + reach < -kTolerance) return false;
    }
    return true;
  }
  bool Contains(Vec3 point) const {
    for (const Plane& p : planes)
      if (p.SignedDistance(point) < -kTolerance) return false;
    return true;
  }

 private:
  static float Abs(float v) { return v < 0 ? -v : v; }
};

}  // namespace engine
