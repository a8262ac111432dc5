#pragma once

#include <cstdint>
#include <span>

namespace engine {

// CRC-32 (the zlib / PNG polynomial). Feed pieces by passing the previous result as `crc`.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

}  // namespace engine
