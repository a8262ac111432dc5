#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

// Shakes its object's position or rotation with a random offset that shrinks every frame. The
// last offset stays in place when the shake ends.
class ShakeCamera : public engine::Component {
 public:
  bool shakePosition = false;
  bool shakeRotation = false;
  float shakeDecay = 0.02f;  // intensity lost per frame
  // Starting intensity: the largest offset in world units (position), or five times the largest
  // offset of a rotation component (rotation).
  float shakeIntensity = 0.12f;

  // Starts a shake of the position (true) or the rotation (false); refused while one runs.
  void init(bool shakePosition);
  bool isShaking() const { return isShakeRunning; }

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  // A shake cut short by deactivation leaves the component idle, not stuck refusing.
  void OnDisable() override { isShakeRunning = false; }

 private:
  engine::Routine Shake();

  engine::Vec3 OriginalPos;
  engine::Quat OriginalRot;
  // Not a copied field: a copy has no routine of its own running.
  bool isShakeRunning = false;
};
