/*
 * Logs the lack of adverts on the first Initialise only, while each ShowInterstitial call warns
 * and names its placement.
 */
#include "engine/platform/DesktopAdverts.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

void DesktopAdverts::Initialise() {
  if (!initialised_) Log::Info("adverts: no advertising on this platform; no advert will be ready");
  initialised_ = true;
}

void DesktopAdverts::ShowInterstitial(std::string_view placement) {
  Log::Warning("adverts: no interstitial to show for \"" + std::string(placement) +
               "\" on this platform");
}

}  // namespace engine
