/*
 * Turns an object toward a target after the frame's updates, once a countdown set by init() has
 * run out.
 */
#include "toolkit/components/SmoothLookAt.h"

#include "engine/core/Engine.h"
#include "engine/physics3d/Rigidbody.h"

namespace DIvade {

namespace {

engine::Quat Facing(const engine::Transform& self, const engine::Transform& target) {
  return engine::Quat::LookRotation(target.position() - self.position(), engine::Vec3::Up());
}

}  // namespace

void SmoothLookAt::init(engine::Transform& mTarget, float delay) {
  target = engine::Ref<engine::Transform>(&mTarget);
  delayTime = delay;
  // Needed because OnDisable switches the component off, and it would otherwise stay off when its
  // object returns.
  SetEnabled(true);
}

void SmoothLookAt::initLookAt(engine::Transform& mTarget) {
  target = engine::Ref<engine::Transform>(&mTarget);
  delayTime = 0;
  SetEnabled(true);
  transform().SetRotation(Facing(transform(), mTarget));
}

void SmoothLookAt::Start() {
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetFreezeRotation(true);
}

void SmoothLookAt::LateUpdate() {
  const float dt = engine().time().deltaTime;
  if (delayTime > 0) {
    // The frame that uses up the delay does not turn yet: 0.1 s at 0.04 s a frame takes three
    // frames, and turning starts on the fourth.
    delayTime -= dt;
    return;
  }
  const engine::Transform* goal = target.Get();
  if (!goal) return;
  const engine::Quat facing = Facing(transform(), *goal);
  // At damping 6 and 1/60 s the factor is 0.1, a tenth of the remaining turn per frame.
  transform().SetRotation(smooth ? engine::Quat::Slerp(transform().rotation(), facing, dt * damping)
                                 : facing);
}

void SmoothLookAt::Fields(engine::FieldVisitor& v) {
  v("damping", damping);
  v("smooth", smooth);
  v("target", target);
  v("delayTime", delayTime);
}

}  // namespace DIvade
