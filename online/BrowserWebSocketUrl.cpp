// The address check of the browser's transport, in both builds so the desktop tests see it: a
// page's WebSocket constructor throws on a malformed address, which would stop the game.
#include <algorithm>
#include <cctype>
#include <charconv>

#include "online/BrowserWebSocketTransport.h"

std::string BrowserWebSocketTransport::UrlFor(const std::string& address, bool secure) {
  const size_t colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == address.size()) return "";
  const std::string host = address.substr(0, colon);
  const std::string port = address.substr(colon + 1);
  unsigned number = 0;
  const auto [end, bad] = std::from_chars(port.data(), port.data() + port.size(), number);
  if (bad != std::errc() || end != port.data() + port.size() || number == 0 || number > 65535)
    return "";
  const auto all = [](const std::string& text, auto allowed) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) {
      return allowed(static_cast<unsigned char>(c));
    });
  };
  if (host.front() == '[') {
    // [IPv6], kept in its brackets as a URL wants it.
    if (host.size() < 4 || host.back() != ']' ||
        !all(host.substr(1, host.size() - 2),
             [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; }))
      return "";
  } else if (host.size() > 253 ||
             !all(host, [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; })) {
    return "";
  }
  return std::string(secure ? "wss://" : "ws://") + host + ":" + port + "/";
}
