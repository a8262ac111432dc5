#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace DIvade {

// Turns its object to face a target (forward axis toward it, world up as up), at once or
// smoothly at `damping`, after an optional delay. A rigid body on the object has its rotation
// frozen so physics does not fight the turn. Switched off with its object.
class SmoothLookAt : public engine::Component {
 public:
  float damping = 6;  // blend factor per second
  bool smooth = false;

  // Starts turning toward `mTarget` after `delayTime` seconds.
  void init(engine::Transform& mTarget, float delayTime);
  // Faces `mTarget` at once and keeps facing it.
  void initLookAt(engine::Transform& mTarget);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override { SetEnabled(false); }

 private:
  engine::Ref<engine::Transform> target;
  float delayTime = 0;  // seconds left before turning starts
};

}  // namespace DIvade
