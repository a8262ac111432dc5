#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace DIvade {

// Drifts its object every frame at a rate set by its own turn angle about one chosen axis:
// goal = position + (k, k, k) + pDirection with k = pValue / rValue × angle, approached by the
// frame time as a blend factor.
class SyncRotationPosition : public engine::Component {
 public:
  float rValue = 0;
  float pValue = 0;
  engine::Vec3 rDirection;  // the axis whose component is 1 gives the angle (x, then y, then z)
  engine::Vec3 pDirection;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void LateUpdate() override;
};

}  // namespace DIvade
