/*
 * Decodes UTF-8 one character at a time and rebuilds text with the malformed parts replaced.
 * SanitizeUtf8 steps by the length DecodeUtf8 reports, which is at least 1 even on a fault, so its
 * loop ends.
 */
#include "engine/core/Utf8.h"

#include <cstdint>

namespace engine {

Utf8Char DecodeUtf8(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  if (lead < 0x80) return {lead, 1, true};
  size_t length = 0;
  char32_t code = 0;
  // The second byte's range; the later ones are always 80..BF.
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {0xFFFD, 1, false};
  }
  size_t read = 1;
  // Stops before the first byte that does not fit, leaving it to be decoded afresh: E2 82 41 gives
  // one fault of length 2, then the letter A.
  while (read < length && at + read < text.size()) {
    const uint8_t next = byte(at + read);
    if (next < (read == 1 ? low : 0x80) || next > (read == 1 ? high : 0xBF)) break;
    // Each later byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    code = (code << 6) | (next & 0x3F);
    ++read;
  }
  if (read < length) return {0xFFFD, read, false};
  return {code, length, true};
}

std::string SanitizeUtf8(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const Utf8Char c = DecodeUtf8(text, at);
    if (c.valid)
      out.append(text.substr(at, c.length));
    else
      out += kReplacement;
    at += c.length;
  }
  return out;
}

}  // namespace engine
