#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace DIvade {

// Backs its object away from a target along its own backward axis to 10 units, holds there
// `waitTime` seconds, then comes forward until it is back within the distance it had at its
// first start, and switches itself off.
class TranslateObject : public engine::Component {
 public:
  float speed = 15;    // units per second along the object's own axis
  float waitTime = 2;  // seconds held at the far point
  engine::Ref<engine::GameObject> target;
  float initDistance = -1;  // return distance; −1 until the first start measures it

  void startTranslate(engine::GameObject& target);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void LateUpdate() override;

 private:
  static constexpr float kFarDistance = 10;  // world units

  bool moveBack = false;
  float timeCount = 0;  // seconds held at the far point
};

}  // namespace DIvade
