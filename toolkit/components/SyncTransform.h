#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "toolkit/components/SyncValue.h"

namespace DIvade {

// Copies a target's world position, world rotation and local scale every frame, as chosen by
// syncValues.
class SyncTransform : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  SyncValue syncValues = SyncValue::All;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Update() override;
};

}  // namespace DIvade
