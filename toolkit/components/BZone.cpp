/*
 * Resets a zone before its object's active flag changes, whichever way it goes.
 */
#include "toolkit/components/BZone.h"

#include "engine/core/GameObject.h"

namespace DIvade {

void BZone::refreshZoneState(bool state) {
  ResetZoneState();
  gameObject().SetActive(state);
}

}  // namespace DIvade
