/*
 * Remembers the application id and whether a key was given, so that Start can put both in its log
 * line.
 */
#include "engine/platform/DesktopAttribution.h"

#include "engine/core/Log.h"

namespace engine {

void DesktopAttribution::Initialise(const Secret& developerKey, std::string_view applicationId) {
  applicationId_ = std::string(applicationId);
  hasKey_ = !developerKey.empty();
  initialised_ = true;
}

void DesktopAttribution::Start() {
  if (!initialised_) {
    Log::Warning("attribution: start before initialise; not started");
    // Leaves started_ false; a later Start succeeds once Initialise has run.
    return;
  }
  started_ = true;
  Log::Info("attribution: started for " + applicationId_ +
            (hasKey_ ? " (desktop stand-in: nothing is reported)"
                     : " without a developer key (desktop stand-in: nothing is reported)"));
}

}  // namespace engine
