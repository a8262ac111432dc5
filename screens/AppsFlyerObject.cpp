/*
 * Requests attribution on Start, provided the platform services are registered.
 */
#include "screens/AppsFlyerObject.h"

#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"

void AppsFlyerObject::Start() {
  if (auto* services = engine().GetSystem<engine::PlatformServices>()) services->StartAttribution();
}
