#pragma once

#include <memory>

#include "engine/platform/Sharing.h"

namespace engine {

// The sharing of the platform the program runs on: the clipboard on the desktop
// (DesktopSharing over SdlClipboard), the page's share sheet in the browser (BrowserSharing).
std::unique_ptr<Sharing> MakeSystemSharing();

}  // namespace engine
