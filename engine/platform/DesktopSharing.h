#pragma once

#include <memory>

#include "engine/platform/Clipboard.h"
#include "engine/platform/Sharing.h"

namespace engine {

// The desktop's sharing: the text goes to the clipboard, ready to paste wherever the player
// wants it. Returns whether the copy worked.
class DesktopSharing final : public Sharing {
 public:
  explicit DesktopSharing(std::unique_ptr<Clipboard> clipboard);
  bool ShareText(std::string_view subject, std::string_view text) override;

  Clipboard& clipboard() { return *clipboard_; }

 private:
  std::unique_ptr<Clipboard> clipboard_;
};

}  // namespace engine
