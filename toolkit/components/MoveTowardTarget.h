#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace DIvade {

// Moves its object in a straight line to a goal so that it arrives in the given time, then
// switches itself off. Until it is given a goal its speed is 0 and it does not move.
class MoveTowardTarget : public engine::Component {
 public:
  // Arrives in `time` seconds; a time of 0 or less arrives at the next frame.
  void updateTarget(engine::Vec3 target, float time);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void LateUpdate() override;

 private:
  engine::Vec3 target;
  float speed = 0;  // units per second
};

}  // namespace DIvade
