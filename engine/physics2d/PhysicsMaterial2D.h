#pragma once

#include "engine/core/FieldVisitor.h"

namespace engine {

// Surface response of a 2D collider. Two touching colliders mix their values: friction as the
// square root of the product, bounciness as the larger of the two.
struct PhysicsMaterial2D {
  float friction = 0.4f;
  // 0: no rebound; 1: leaves at the speed it came in (above Box2D's 1 unit/s threshold).
  float bounciness = 0;

  bool operator==(const PhysicsMaterial2D&) const = default;
  void Fields(FieldVisitor& v) {
    v("friction", friction);
    v("bounciness", bounciness);
  }
};

}  // namespace engine
