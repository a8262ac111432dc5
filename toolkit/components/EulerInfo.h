#pragma once

#include "engine/math/Vec3.h"

namespace engine {
class FieldVisitor;
class Transform;
}  // namespace engine

namespace DIvade {

// A world position and world Euler angles (degrees, each 0..360 when read from an object).
// Angles compare as plain vectors: 0 and 360 degrees differ.
struct EulerInfo {
  engine::Vec3 position;
  engine::Vec3 rotation;

  EulerInfo() = default;
  explicit EulerInfo(engine::Vec3 position) : position(position) {}
  explicit EulerInfo(const engine::Transform& target);
  EulerInfo(engine::Vec3 position, engine::Vec3 rotation)
      : position(position), rotation(rotation) {}

  bool equallTo(const engine::Transform& obj) const;

  void Fields(engine::FieldVisitor& v);
};

}  // namespace DIvade
