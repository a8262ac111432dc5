/*
 * Counts each call and logs only when the count was still zero.
 */
#include "engine/platform/DesktopDevice.h"

#include "engine/core/Log.h"

namespace engine {

void DesktopDevice::Vibrate() {
  if (vibrateCount_++ == 0) Log::Info("device: vibration is not available on this platform");
}

}  // namespace engine
