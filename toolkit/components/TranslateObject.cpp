/*
 * Moves the object in two phases told apart by moveBack, choosing each frame's step from the
 * distance to the target measured in that frame.
 */
#include "toolkit/components/TranslateObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace DIvade {

void TranslateObject::startTranslate(engine::GameObject& goal) {
  timeCount = 0;
  SetEnabled(true);
  target = engine::Ref<engine::GameObject>(&goal);
  moveBack = true;
  // Measured only while it holds -1, so later starts come back to the same distance wherever the
  // object stands then.
  if (initDistance == -1)
    initDistance = engine::Vec3::Distance(transform().position(), goal.transform().position());
}

void TranslateObject::LateUpdate() {
  engine::GameObject* goal = target.Get();
  if (!goal) return;
  const float dt = engine().time().deltaTime;
  const float distance =
      engine::Vec3::Distance(transform().position(), goal->transform().position());
  if (moveBack) {
    if (distance < kFarDistance) {
      // At speed 15 and a 0.02 s frame the step is 0.3 units, so the far point can be passed by up
      // to one step.
      transform().Translate(engine::Vec3::Back() * (speed * dt), engine::Space::Self);
    } else {
      timeCount += dt;
      moveBack = waitTime > timeCount;
    }
  } else if (distance > initDistance) {
    transform().Translate(engine::Vec3::Forward() * (speed * dt), engine::Space::Self);
  } else {
    SetEnabled(false);
  }
}

void TranslateObject::Fields(engine::FieldVisitor& v) {
  v("speed", speed);
  v("waitTime", waitTime);
  v("target", target);
  v("initDistance", initDistance);
  v("moveBack", moveBack);
  v("timeCount", timeCount);
}

}  // namespace DIvade
