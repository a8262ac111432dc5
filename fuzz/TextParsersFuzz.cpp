// The toolkit's text parsers, its input cleaning and its encoding helpers, on any bytes.
#include <cstddef>
#include <cstdint>
#include <regex>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "toolkit/components/Utilities.h"
#include "toolkit/services/C.h"

namespace {

// The cleaning rules as regular expressions, against which the hand-written scan is checked on
// inputs short enough for std::regex's recursion.
bool IsCleanFloat(const std::string& text) {
  static const std::regex kFloat(R"(^-?[0-9]*(?:\.[0-9]*)?$)");
  return std::regex_match(text, kFloat);
}
bool HasCleanInt(const std::string& text) {
  static const std::regex kInt("([-+]?[0-9]+)");
  return std::regex_search(text, kInt);
}
constexpr size_t kRegexLimit = 8192;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the separator; the rest is the text.
  const char separator = static_cast<char>(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto ints = DIvade::C::GetIntArray(text);
  for (int digit : ints) fuzz::Check(digit >= 0 && digit <= 9, "a digit outside 0..9");
  (void)DIvade::C::GetFloatValues(text, separator);
  (void)DIvade::C::GetVector3(text, separator);
  const std::string input(text);
  const std::string asFloat = Utilities::CleanStringForFloat(input);
  const std::string asInt = Utilities::CleanStringForInt(input);
  fuzz::Check(asFloat == input || asFloat == "0", "the float cleaning made up a text");
  fuzz::Check(asInt == input || asInt == "0", "the int cleaning made up a text");
  if (input.size() <= kRegexLimit) {
    fuzz::Check(asFloat == (IsCleanFloat(input) ? input : "0"),
                "the float cleaning disagrees with its pattern");
    fuzz::Check(asInt == (HasCleanInt(input) ? input : "0"),
                "the int cleaning disagrees with its pattern");
  }
  const auto utf8 = DIvade::C::GetUtf8String(std::span<const uint8_t>(data, size));
  if (utf8) {
    const auto bytes = DIvade::C::GetUtf8Bytes(std::string_view(*utf8));
    fuzz::Check(bytes.has_value(), "valid text has no bytes");
  }
  return 0;
}
