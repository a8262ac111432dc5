#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// One character read from UTF-8 text.
struct Utf8Char {
  char32_t code = 0;  // U+FFFD where the bytes are malformed
  size_t length = 0;  // bytes read: at least 1
  bool valid = false;
};

// Reads the character at text[at] (at < text.size()), strictly: no overlong forms, no surrogates
// (U+D800..U+DFFF), nothing past U+10FFFF, so no C0, C1 or F5..FF lead bytes. A malformed
// sequence gives U+FFFD over its longest start that could still have begun a character, so a
// text gets one replacement per fault, as the Unicode standard recommends.
Utf8Char DecodeUtf8(std::string_view text, size_t at);

// The text with each malformed sequence replaced by U+FFFD (EF BF BD); valid text is unchanged.
std::string SanitizeUtf8(std::string_view text);

}  // namespace engine
