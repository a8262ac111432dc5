#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/platform/UrlOpener.h"

namespace engine {

// The desktop's URL opener: the default browser, through SDL_OpenURL (which starts the system's
// opener directly, never through a shell). Only web pages are opened: http and https addresses
// with a host, and store links of the form market://details?id=..., which have no desktop
// handler and open as the store's web page instead. Anything else (file:, javascript:, data:,
// custom schemes) is refused with a warning, as are addresses with spaces, control or non-ASCII
// bytes, or over 2048 bytes.
class DesktopUrlOpener final : public UrlOpener {
 public:
  // Hands an accepted address to the system; true when it was handed over.
  using Launcher = std::function<bool(const std::string& url)>;

  static constexpr size_t kMaxLength = 2048;
  static constexpr const char* kStoreWebPrefix = "https://play.google.com/store/apps/";

  explicit DesktopUrlOpener(Launcher launcher = &SdlLaunch);
  bool Open(std::string_view url) override;

  // The address the browser is given, or nothing when `url` is refused.
  static std::optional<std::string> Resolve(std::string_view url);
  static bool SdlLaunch(const std::string& url);

 private:
  Launcher launcher_;
};

}  // namespace engine
