#include "toolkit/components/MoveTowardTarget.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace DIvade {

void MoveTowardTarget::updateTarget(engine::Vec3 goal, float time) {
  SetEnabled(true);
  target = goal;
  const float distance = engine::Vec3::Distance(transform().position(), goal);
  // A zero time would make the speed NaN (at the goal) or infinite; either way: go at once.
  speed = time > 0 ? distance / time : std::numeric_limits<float>::infinity();
}

void MoveTowardTarget::LateUpdate() {
  float step = speed * engine().time().deltaTime;
  if (step != step) step = speed;  // an infinite speed in a paused frame: still arrive
  const engine::Vec3 position = engine::Vec3::MoveTowards(transform().position(), target, step);
  transform().SetPosition(position);
  if (engine::Vec3::Distance(position, target) <= 0.01f) SetEnabled(false);
}

void MoveTowardTarget::Fields(engine::FieldVisitor& v) {
  v("target", target);
  v("speed", speed);
}

}  // namespace DIvade
