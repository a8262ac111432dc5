#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace DIvade {

// Moves its object along z toward a goal at `speed`, stops within PATH_PRECISION of it, waits
// `delay` seconds, then switches itself off and runs the completion once. Switched off with its
// object, so a reactivated object does not resume an unfinished move.
class LerpObject : public engine::Component {
 public:
  float delay = 0;  // seconds after arrival
  float speed = 1;  // units per second along z

  // Goal = current position + `value`; the direction comes from value.z.
  void lerp(engine::Vec3 value, float delay, std::function<void()> onComplete = {});
  // Goal given directly; the direction of the last lerp is kept.
  void setTarget(engine::Vec3 target, float delay, std::function<void()> onComplete = {});

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override { SetEnabled(false); }

 private:
  static constexpr float PATH_PRECISION = 1.0f;  // world units along z

  engine::Vec3 target;
  std::function<void()> onComplete;
  float value = 0;      // z of the last offset: its sign is the direction
  float timeCount = 0;  // seconds waited since arrival
};

}  // namespace DIvade
