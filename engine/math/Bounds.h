#pragma once

#include "engine/math/Vec3.h"

namespace engine {

// An axis-aligned box in world units, held as its centre and half-size (extents). A box of size
// zero on an axis is flat but still a box: pictures have zero depth.
struct Bounds {
  Vec3 center;
  Vec3 extents;

  constexpr Bounds() = default;
  // `size` is the full size; negative components are taken as positive.
  constexpr Bounds(Vec3 c, Vec3 size)
      : center(c), extents(Abs(size.x) * 0.5f, Abs(size.y) * 0.5f, Abs(size.z) * 0.5f) {}

  static constexpr Bounds FromMinMax(Vec3 min, Vec3 max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
  }

  constexpr Vec3 size() const { return extents * 2.0f; }
  constexpr Vec3 min() const { return center - extents; }
  constexpr Vec3 max() const { return center + extents; }
  constexpr void SetMinMax(Vec3 min, Vec3 max) {
    center = (min + max) * 0.5f;
    extents = (max - min) * 0.5f;
  }

  // Points on the faces are inside.
  constexpr bool Contains(Vec3 p) const {
    const Vec3 lo = min();
    const Vec3 hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  // Boxes that only touch (share a face, an edge or a corner) intersect, so flat boxes work.
  constexpr bool Intersects(const Bounds& o) const {
    const Vec3 lo = min();
    const Vec3 hi = max();
    const Vec3 olo = o.min();
    const Vec3 ohi = o.max();
    return lo.x <= ohi.x && olo.x <= hi.x && lo.y <= ohi.y && olo.y <= hi.y && lo.z <= ohi.z &&
           olo.z <= hi.z;
  }
  // Grows the box to take in `p`.
  constexpr void Encapsulate(Vec3 p) { SetMinMax(Vec3::Min(min(), p), Vec3::Max(max(), p)); }
  constexpr void Encapsulate(const Bounds& o) {
    SetMinMax(Vec3::Min(min(), o.min()), Vec3::Max(max(), o.max()));
  }

  constexpr bool operator==(const Bounds&) const = default;

 private:
  static constexpr float Abs(float v) { return v < 0 ? -v : v; }
};

}  // namespace engine
