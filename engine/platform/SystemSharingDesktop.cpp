/*
 * Each call builds a new DesktopSharing, handing it an SdlClipboard of its own to own.
 */
#include "engine/platform/DesktopSharing.h"
#include "engine/platform/SdlClipboard.h"
#include "engine/platform/SystemSharing.h"

namespace engine {

std::unique_ptr<Sharing> MakeSystemSharing() {
  return std::make_unique<DesktopSharing>(std::make_unique<SdlClipboard>());
}

}  // namespace engine
