#pragma once

#include "engine/platform/Clipboard.h"

namespace engine {

// The desktop clipboard through SDL. It needs SDL's video subsystem (the window opens it); a
// headless run has none and gets false with a warning.
class SdlClipboard final : public Clipboard {
 public:
  bool SetText(std::string_view text) override;
  static bool VideoAvailable();
};

}  // namespace engine
