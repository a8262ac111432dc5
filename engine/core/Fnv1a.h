#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace engine {

// FNV-1a, 64 bits: small, fixed and the same on every platform and build, unlike std::hash.
// For fingerprints (match states, cache file names), not for anything an attacker chooses.
class Fnv1a {
 public:
  static constexpr uint64_t kOffsetBasis = 0xCBF29CE484222325ull;
  static constexpr uint64_t kPrime = 0x100000001B3ull;

  constexpr Fnv1a() = default;
  // Continues from an earlier value.
  constexpr explicit Fnv1a(uint64_t value) : hash_(value) {}

  constexpr void AddByte(uint8_t byte) { hash_ = (hash_ ^ byte) * kPrime; }
  constexpr void AddText(std::string_view text) {
    for (char c : text) AddByte(static_cast<uint8_t>(c));
  }
  // The word's eight bytes, lowest first, whatever the machine's byte order.
  constexpr void AddLittleEndian(uint64_t word) {
    for (int b = 0; b < 8; ++b) AddByte(static_cast<uint8_t>(word >> (8 * b)));
  }
  // A plain value's bytes as they lie in memory (little-endian on every target we build).
  template <class T>
  requires std::is_trivially_copyable_v<T>
  void AddBytesOf(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) AddByte(b);
  }

  constexpr uint64_t value() const { return hash_; }

  static constexpr uint64_t Of(std::string_view text) {
    Fnv1a hash;
    hash.AddText(text);
    return hash.value();
  }

 private:
  uint64_t hash_ = kOffsetBasis;
};

}  // namespace engine
