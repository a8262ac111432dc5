// The version rule of remote bundle addresses: the number between the first "ver" (any case)
// and the next "/", or 0 with a warning. Checked against the rule written out plainly, and a
// version put into an address reads back.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/LogCapture.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/services/LoadAssetBundle.h"

namespace {

DIvade::LoadAssetBundle* loader = nullptr;

bool IsBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The rule, slowly: nullopt where the loader must warn and give 0.
std::optional<int64_t> Expected(std::string_view url) {
  std::string lower(url);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t key = lower.find("ver");
  if (key == std::string::npos) return std::nullopt;
  const size_t slash = url.find('/', key);
  if (slash == std::string::npos) return std::nullopt;
  std::string_view number = url.substr(key + 3, slash - key - 3);
  while (!number.empty() && IsBlank(number.front())) number.remove_prefix(1);
  while (!number.empty() && IsBlank(number.back())) number.remove_suffix(1);
  bool negative = false;
  if (!number.empty() && (number.front() == '-' || number.front() == '+')) {
    negative = number.front() == '-';
    number.remove_prefix(1);
  }
  if (number.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > int64_t{1} << 31) return std::nullopt;
  }
  value = negative ? -value : value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  static engine::Engine engine;
  loader = &DIvade::LoadAssetBundle::Instance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  engine::LogCapture capture(/*muteStandardError=*/true);
  const int version = loader->getVersion(url);
  const std::optional<int64_t> expected = Expected(url);
  fuzz::Check(version == expected.value_or(0), "the version is not the address's number");
  fuzz::Check(capture.Count(engine::LogLevel::Warning) == (expected ? 0 : 1),
              "a bad version without exactly one warning, or a good one with a warning");

  // Any version written into an address the usual way reads back.
  if (size >= 4) {
    int32_t chosen;
    std::memcpy(&chosen, data, sizeof chosen);
    const std::string made = "https://cdn.example.com/bundles/ver" + std::to_string(chosen) + "/x";
    fuzz::Check(loader->getVersion(made) == chosen, "a version does not read back");
  }
  return 0;
}
