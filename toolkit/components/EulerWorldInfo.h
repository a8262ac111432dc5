#pragma once

#include "engine/math/Vec3.h"

namespace engine {
class FieldVisitor;
class Transform;
}  // namespace engine

namespace DIvade {

// A world position, world Euler angles (degrees) and local scale; angles compare as vectors.
struct EulerWorldInfo {
  engine::Vec3 position;
  engine::Vec3 rotation;
  engine::Vec3 scaling{1, 1, 1};

  EulerWorldInfo() = default;
  explicit EulerWorldInfo(engine::Vec3 position) : position(position) {}
  explicit EulerWorldInfo(const engine::Transform& target);
  // Scaling comes before rotation among the arguments.
  EulerWorldInfo(engine::Vec3 position, engine::Vec3 scaling, engine::Vec3 rotation)
      : position(position), rotation(rotation), scaling(scaling) {}

  bool equallTo(const engine::Transform& obj) const;

  void Fields(engine::FieldVisitor& v);
};

}  // namespace DIvade
