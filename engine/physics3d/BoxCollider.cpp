/*
 * Works out the box's world bounds from the transform on each call and keeps nothing cached.
 */
#include "engine/physics3d/BoxCollider.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

Bounds3D BoxCollider::bounds() const {
  const Transform& t = transform();
  const Vec3 scale = t.lossyScale();
  const Vec3 middle = t.position() + Vec3::Scale(center_, scale);
  const Vec3 size = Vec3::Scale(size_, scale);
  // Half sizes must not be negative: a scale of -2 on size 1 gives 1 here, where -1 would swap min
  // and max.
  const Vec3 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  return {middle - half, middle + half};
}

}  // namespace engine
