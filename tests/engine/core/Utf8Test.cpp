#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Each text read from the start to the end: the code points and the bytes each one took.
std::vector<std::pair<char32_t, size_t>> ReadAll(std::string_view text) {
  std::vector<std::pair<char32_t, size_t>> read;
  for (size_t at = 0; at < text.size();) {
    const Utf8Char c = DecodeUtf8(text, at);
    EXPECT_EQ(c.valid, c.code != 0xFFFD || text.substr(at, 3) == "\xEF\xBF\xBD");
    read.emplace_back(c.code, c.length);
    at += c.length;
  }
  return read;
}

TEST(Utf8Test, ReadsEachLengthAndRefusesWhatIsNotUtf8) {
  using Read = std::vector<std::pair<char32_t, size_t>>;
  const char32_t bad = 0xFFFD;
  const struct {
    std::string_view text;
    Read read;
  } cases[] = {
      {"a", {{'a', 1}}},
      {"\xC3\xA9", {{0xE9, 2}}},
      {"\xE2\x82\xAC", {{0x20AC, 3}}},
      {"\xF0\x9F\x98\x80", {{0x1F600, 4}}},
      {"\xF4\x8F\xBF\xBF", {{0x10FFFF, 4}}},
      {"\xEF\xBF\xBD", {{0xFFFD, 3}}},  // the replacement character itself is valid
      // Overlong forms: C0 and C1 never lead; E0 and F0 need a large enough second byte.
      {"\xC0\xAF", {{bad, 1}, {bad, 1}}},
      {"\xE0\x80\xAF", {{bad, 1}, {bad, 1}, {bad, 1}}},
      {"\xF0\x80\x80\xAF", {{bad, 1}, {bad, 1}, {bad, 1}, {bad, 1}}},
      // Surrogates, and past U+10FFFF through F4 or the F5..F7 leads.
      {"\xED\xA0\x80", {{bad, 1}, {bad, 1}, {bad, 1}}},
      {"\xF4\x90\x80\x80", {{bad, 1}, {bad, 1}, {bad, 1}, {bad, 1}}},
      {"\xF5\x80\x80\x80", {{bad, 1}, {bad, 1}, {bad, 1}, {bad, 1}}},
      {"\xF7\xBF", {{bad, 1}, {bad, 1}}},
      // A cut-off character is one fault, whatever follows it.
      {"\xE2\x82", {{bad, 2}}},
      {"\xE2\x82z", {{bad, 2}, {'z', 1}}},
      {"\xF0\x9F\x98", {{bad, 3}}},
      {"\x80", {{bad, 1}}},
      {"\xFF", {{bad, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.text), c.read) << testing::PrintToString(c.text);
}

TEST(Utf8Test, SanitizingKeepsValidTextAndReplacesEachFault) {
  EXPECT_EQ(SanitizeUtf8("h\xC3\xA9llo \xE2\x82\xAC"), "h\xC3\xA9llo \xE2\x82\xAC");
  EXPECT_EQ(SanitizeUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(SanitizeUtf8("a\xFF"
                         "b\xE2\x82"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(SanitizeUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace engine
