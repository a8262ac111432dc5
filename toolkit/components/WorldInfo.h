#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {
class FieldVisitor;
class Transform;
}  // namespace engine

namespace DIvade {

// A world placement: world position, world rotation and local scale. Taken from an object, it
// reads those three; equallTo compares them within RecordEquality's tolerances.
struct WorldInfo {
  engine::Vec3 position;
  engine::Quat rotation;
  engine::Vec3 scaling{1, 1, 1};

  WorldInfo() = default;
  explicit WorldInfo(engine::Vec3 position) : position(position) {}
  explicit WorldInfo(const engine::Transform& target);
  // Scaling comes before rotation among the arguments.
  WorldInfo(engine::Vec3 position, engine::Vec3 scaling, engine::Quat rotation)
      : position(position), rotation(rotation), scaling(scaling) {}

  bool equallTo(const engine::Transform& obj) const;

  void Fields(engine::FieldVisitor& v);
};

}  // namespace DIvade
