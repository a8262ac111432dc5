#include "engine/platform/DesktopUrlOpener.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Printable ASCII only: a space or a control byte could split the address where the system's
// opener reads it, and anything else should arrive percent-encoded.
bool PlainAscii(std::string_view url) {
  return std::all_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7f;
  });
}

}  // namespace

DesktopUrlOpener::DesktopUrlOpener(Launcher launcher) : launcher_(std::move(launcher)) {}

std::optional<std::string> DesktopUrlOpener::Resolve(std::string_view url) {
  if (url.empty() || url.size() > kMaxLength || !PlainAscii(url)) return std::nullopt;
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string scheme = Lower(url.substr(0, colon));
  const std::string_view rest = url.substr(colon + 1);

  if (scheme == "http" || scheme == "https") {
    // "//" and a host: the first character after it starts the host.
    if (rest.size() < 3 || rest.substr(0, 2) != "//") return std::nullopt;
    const char hostStart = rest[2];
    if (hostStart == '/' || hostStart == '?' || hostStart == '#' || hostStart == '@')
      return std::nullopt;
    return std::string(url);
  }
  if (scheme == "market") {
    // Store app links name an application; the desktop opens the same page on the web.
    constexpr std::string_view kDetails = "//details?id=";
    if (rest.substr(0, kDetails.size()) != kDetails || rest.size() == kDetails.size())
      return std::nullopt;
    return std::string(kStoreWebPrefix) + std::string(rest.substr(2));
  }
  return std::nullopt;
}

bool DesktopUrlOpener::Open(std::string_view url) {
  const std::optional<std::string> address = Resolve(url);
  if (!address) {
    // The scheme says what was refused without echoing a possibly hostile address in full.
    const size_t colon = url.find(':');
    const std::string scheme =
        colon == std::string_view::npos || colon > 32 ? "" : Lower(url.substr(0, colon));
    Log::Warning("url opener: refused to open " +
                 (scheme.empty() ? std::string("an address without a scheme")
                                 : "a \"" + scheme + ":\" address") +
                 " (only http, https and store links are opened)");
    return false;
  }
  if (!launcher_(*address)) {
    Log::Warning("url opener: the system could not open the address");
    return false;
  }
  return true;
}

bool DesktopUrlOpener::SdlLaunch(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning(std::string("url opener: ") + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
