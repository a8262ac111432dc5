#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace DIvade {

// Keeps its object placed as if it were a child of `parent` without being one: every frame the
// object's start placement (taken on the first frame with a parent whose scale has no 0; until
// then the object stays put) is carried by the parent's
// followed position, Euler angles and scale. Axes that do not follow (a 0 in syncPosition or
// syncRotation) use the values kept by storeCurrentValue() (0 until it is called).
class ScriptedChild : public engine::Component {
 public:
  bool syncInEditor = false;  // there is no editor in a built program; kept for the scenes
  bool isValueInit = false;   // clear it to take the start values again
  engine::Ref<engine::GameObject> parent;
  engine::Vec3 syncPosition{1, 1, 1};
  engine::Vec3 syncRotation{1, 1, 1};

  // Keeps the parent's world position and Euler angles for the axes that do not follow.
  void storeCurrentValue();

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Update() override;

 private:
  engine::Vec3 cPosition;
  engine::Vec3 cRotation;  // degrees
  engine::Mat4 parentMatrix{};
  engine::Quat startParentRotationQ{0, 0, 0, 0};
  engine::Vec3 startChildPosition;  // in the parent's frame at the start
  engine::Quat startChildRotationQ{0, 0, 0, 0};
};

}  // namespace DIvade
