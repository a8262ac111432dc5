#pragma once

#include <cstdint>

namespace engine {

// What a web request fetches. The kind sets the Accept header and tells callers which result to
// read; the transfer is the same for all three.
enum class WebRequestKind : uint8_t {
  Text,     // body read as text
  Picture,  // body bytes and content type, decoded by whoever draws pictures
  Bundle,   // asset-bundle bytes, with the version the caller asked for (for its cache)
};

}  // namespace engine
