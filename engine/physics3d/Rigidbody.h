#pragma once

#include "engine/core/Component.h"

namespace engine {

// A 3D body, as far as trigger notices need one: a trigger contact needs a body on at least one
// side. No dynamics are simulated; a kinematic body is one the game moves itself, and a frozen
// rotation is one that physics must never turn (kept for components that turn the object
// themselves, and for a simulation added later).
class Rigidbody final : public Component {
 public:
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic) { isKinematic_ = kinematic; }
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze) { freezeRotation_ = freeze; }

  void Fields(FieldVisitor& v) override {
    v("isKinematic", isKinematic_);
    v("freezeRotation", freezeRotation_);
  }

 private:
  bool isKinematic_ = false;
  bool freezeRotation_ = false;
};

}  // namespace engine
