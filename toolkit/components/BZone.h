#pragma once

#include "engine/core/Component.h"
#include "toolkit/components/IZone.h"

namespace DIvade {

// Base of the zone components: resets its state, then shows or hides its object.
class BZone : public engine::Component, public IZone {
 public:
  // ResetZoneState() (the derived one, when overridden), then the own active flag = `state`.
  void refreshZoneState(bool state);
  // Nothing to reset in the base.
  void ResetZoneState() override {}

 protected:
  BZone() = default;
};

}  // namespace DIvade
