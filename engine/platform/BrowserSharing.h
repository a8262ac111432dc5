#pragma once

#include <string_view>

#include "engine/platform/Sharing.h"

namespace engine {

// The browser's sharing: the page's share sheet (the Web Share API) where the browser has one,
// and the text on the clipboard in any case, so the game's "copied" answer stays true; false
// when the page can do neither.
class BrowserSharing final : public Sharing {
 public:
  bool ShareText(std::string_view subject, std::string_view text) override;
};

}  // namespace engine
