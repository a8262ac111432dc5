#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec3.h"

namespace DIvade {

// Follows a target on the chosen axes, keeping the offset it had from the target when it
// became active; the other axes keep the object's own coordinates.
class SyncOffset : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;

  // A component that is not 0 marks an axis that follows.
  void setDirection(engine::Vec3 mDirection) { direction = mDirection; }
  engine::Vec3 getOffset() const { return mOffset; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  engine::Vec3 mOffset;
  engine::Vec3 direction{1, 1, 1};
};

}  // namespace DIvade
