#include "engine/platform/DesktopSharing.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {

DesktopSharing::DesktopSharing(std::unique_ptr<Clipboard> clipboard)
    : clipboard_(std::move(clipboard)) {}

bool DesktopSharing::ShareText(std::string_view, std::string_view text) {
  // The subject has no place on a clipboard; the text carries the message.
  if (!clipboard_->SetText(text)) {
    Log::Warning("share: the text could not be copied to the clipboard");
    return false;
  }
  Log::Info("share: the text was copied to the clipboard");
  return true;
}

}  // namespace engine
