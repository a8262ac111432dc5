#pragma once

#include <chrono>
#include <cstddef>

namespace engine {

// Bounds of one web request. Every request has a total time, a connect time and a body size
// limit, so none can hang or fill memory; the client's defaults apply unless a request sets its
// own.
struct WebRequestOptions {
  // From the start of the request to the last body byte, redirects included.
  std::chrono::milliseconds timeout{30'000};
  // To establish the connection (name lookup and TLS handshake included).
  std::chrono::milliseconds connectTimeout{10'000};
  // Bytes of the (decoded) body; a larger answer fails and its transfer is stopped.
  size_t maxBodyBytes = 16u << 20;
  // Redirects followed, each only to http or https.
  int maxRedirects = 5;
};

}  // namespace engine
