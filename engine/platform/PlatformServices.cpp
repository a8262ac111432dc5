/*
 * Fills each service slot with its desktop implementation and runs the two actions that combine a
 * service with the configuration. Both go through whatever the slot holds at the time of the call,
 * so a replacement made with Set takes effect from the next call.
 */
#include "engine/platform/PlatformServices.h"

#include "engine/core/Log.h"
#include "engine/platform/DesktopAdverts.h"
#include "engine/platform/DesktopAttribution.h"
#include "engine/platform/DesktopDevice.h"
#include "engine/platform/DesktopJavaBridge.h"
#include "engine/platform/DesktopUrlOpener.h"
#include "engine/platform/SystemSharing.h"

namespace engine {

PlatformServices::PlatformServices(PlatformConfig config)
    : config_(std::move(config)),
      java_(std::make_unique<DesktopJavaBridge>()),
      adverts_(std::make_unique<DesktopAdverts>()),
      attribution_(std::make_unique<DesktopAttribution>()),
      sharing_(MakeSystemSharing()),
      urlOpener_(std::make_unique<DesktopUrlOpener>()),
      device_(std::make_unique<DesktopDevice>()) {}

PlatformServices::~PlatformServices() = default;

bool PlatformServices::StartAttribution() {
  if (config_.attributionKey.empty()) {
    // The flag silences only the repeated message; every call without a key still returns false.
    if (!toldNoAttributionKey_)
      Log::Info(std::string("attribution: no developer key is configured (") +
                PlatformConfig::kAttributionKeyVariable + " or \"" +
                PlatformConfig::kAttributionKeyField + "\" in " +
                PlatformConfig::kSettingsFileName + "); install attribution is off");
    toldNoAttributionKey_ = true;
    return false;
  }
  // Initialise has to come before Start, which takes no key itself. No started state is kept, so a
  // second call runs both again.
  attribution_->Initialise(config_.attributionKey, config_.applicationId);
  attribution_->Start();
  return true;
}

bool PlatformServices::OpenStorePage() {
  return urlOpener_->Open(config_.storePageUrl);
}

}  // namespace engine
