/*
 * Draws random room codes, reduces typed ones to the same bare eight-symbol form, and adds the
 * dash for showing.
 */
#include "online/RoomCode.h"

#include <unistd.h>

#include <array>
#include <cstdint>

std::optional<std::string> RoomCode::Generate() {
  static_assert(kAlphabet.size() == 31);
  // Bytes of 248 and above are thrown away, so each of the 31 symbols is equally likely.
  constexpr unsigned kUsable = 248;
  std::string code;
  while (code.size() < static_cast<size_t>(kLength)) {
    std::array<uint8_t, 32> bytes{};
    if (getentropy(bytes.data(), bytes.size()) != 0) return std::nullopt;
    for (uint8_t b : bytes) {
      // 248 is 8 × 31, so bytes 0 to 247 give each symbol eight chances; if 248 to 255 were kept,
      // the first eight symbols would have nine.
      if (b >= kUsable) continue;
      code.push_back(kAlphabet[b % kAlphabet.size()]);
      if (code.size() == static_cast<size_t>(kLength)) break;
    }
  }
  return code;
}

std::optional<std::string> RoomCode::Normalize(std::string_view text) {
  std::string code;
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (kAlphabet.find(c) == std::string_view::npos) return std::nullopt;
    code.push_back(c);
    // Stops at the ninth symbol, so a long paste is not gone through to its end.
    if (code.size() > static_cast<size_t>(kLength)) return std::nullopt;
  }
  if (code.size() != static_cast<size_t>(kLength)) return std::nullopt;
  return code;
}

std::string RoomCode::Display(std::string_view code) {
  // Text of another length comes back unchanged; substr(4) would throw on fewer than four
  // characters.
  if (code.size() != static_cast<size_t>(kLength)) return std::string(code);
  return std::string(code.substr(0, 4)) + "-" + std::string(code.substr(4));
}
