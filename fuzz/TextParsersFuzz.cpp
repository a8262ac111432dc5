// The toolkit's text parsers and encoding helpers, on any bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "toolkit/services/C.h"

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
  const auto utf8 = DIvade::C::GetUtf8String(std::span<const uint8_t>(data, size));
  if (utf8) {
    const auto bytes = DIvade::C::GetUtf8Bytes(std::string_view(*utf8));
    fuzz::Check(bytes.has_value(), "valid text has no bytes");
  }
  return 0;
}
