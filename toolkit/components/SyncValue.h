#pragma once

#include <cstdint>

namespace DIvade {

// What SyncTransform copies: bit flags. The None bit stops all copying, whatever else is set.
enum class SyncValue : uint8_t {
  None = 2,
  Position = 4,
  Rotation = 8,
  Scaling = 16,
  All = 28,  // Position | Rotation | Scaling
};

constexpr SyncValue operator|(SyncValue a, SyncValue b) {
  return static_cast<SyncValue>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasFlag(SyncValue set, SyncValue flag) {
  return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) != 0;
}

}  // namespace DIvade
