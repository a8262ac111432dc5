#pragma once

#include "engine/core/Component.h"

namespace engine {

// A 3D body, as far as trigger notices need one: a trigger contact needs a body on at least one
// side. No dynamics are simulated; a kinematic body is one the game moves itself.
class Rigidbody final : public Component {
 public:
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic) { isKinematic_ = kinematic; }

  void Fields(FieldVisitor& v) override { v("isKinematic", isKinematic_); }

 private:
  bool isKinematic_ = false;
};

}  // namespace engine
