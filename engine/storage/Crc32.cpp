#include "engine/storage/Crc32.h"

#include <zlib.h>

#include <algorithm>

namespace engine {

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  uLong value = crc;
  // zlib takes 32-bit lengths; larger spans go in pieces.
  constexpr size_t kPiece = 1u << 30;
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    const size_t n = std::min(kPiece, bytes.size() - at);
    value = ::crc32(value, bytes.data() + at, static_cast<uInt>(n));
  }
  return static_cast<uint32_t>(value);
}

}  // namespace engine
