/*
 * lerp and setTarget store a goal and enable the component; LateUpdate then moves it, counts the
 * delay and finishes. timeCount also marks the phase: once it is above zero the object no longer
 * moves until a new goal resets it.
 */
#include "toolkit/components/LerpObject.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace DIvade {

void LerpObject::lerp(engine::Vec3 offset, float wait, std::function<void()> done) {
  target = transform().position() + offset;
  value = offset.z;
  delay = wait;
  onComplete = std::move(done);
  timeCount = 0;
  SetEnabled(true);
}

void LerpObject::setTarget(engine::Vec3 goal, float wait, std::function<void()> done) {
  target = goal;
  delay = wait;
  onComplete = std::move(done);
  timeCount = 0;
  SetEnabled(true);
}

void LerpObject::LateUpdate() {
  engine::Vec3 position = transform().position();
  // For a positive value, overshooting makes this negative and so counts as arrival: a goal of 10
  // seen from 12 gives -2.
  const float remaining = value >= 0 ? target.z - position.z : position.z - target.z;
  const float dt = engine().time().deltaTime;
  if (remaining > PATH_PRECISION && timeCount <= 0) {
    position.z += (value > 0 ? 1.0f : -1.0f) * speed * dt;
    transform().SetPosition(position);
  } else if (timeCount >= delay) {
    // Switched off before the completion runs, so a move started by the completion stays enabled.
    SetEnabled(false);
    // Taken out first: the completion may start a new move with a new completion.
    if (std::function<void()> done = std::exchange(onComplete, {})) done();
  } else {
    timeCount += dt;
  }
}

void LerpObject::Fields(engine::FieldVisitor& v) {
  v("delay", delay);
  v("speed", speed);
  v("target", target);
  v("value", value);
  v("timeCount", timeCount);
}

}  // namespace DIvade
