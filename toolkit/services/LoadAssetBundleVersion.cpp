// The version rule of remote bundle addresses, apart from the download code so that it can be
// fuzzed with coverage (the compiler gives none to files with routines).
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Result.h"
#include "toolkit/services/LoadAssetBundle.h"

namespace DIvade {

namespace {

// First position of `key` in `text`, ASCII letters compared without case.
size_t FindIgnoringCase(std::string_view text, std::string_view key) {
  auto it = std::search(text.begin(), text.end(), key.begin(), key.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
  return it == text.end() ? std::string_view::npos : static_cast<size_t>(it - text.begin());
}

// A decimal integer with optional blanks around it and an optional sign.
engine::Result<int> ParseDecimal(std::string_view text) {
  std::string_view digits = text;
  while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front())))
    digits.remove_prefix(1);
  while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back())))
    digits.remove_suffix(1);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  const std::string quoted = "'" + std::string(text) + "'";
  if (!allDigits) return engine::Failure(quoted + " is not a decimal integer");
  int64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const int64_t signedValue = negative ? -magnitude : magnitude;
  if (error != std::errc() || end != digits.data() + digits.size() ||
      signedValue > std::numeric_limits<int32_t>::max() ||
      signedValue < std::numeric_limits<int32_t>::min())
    return engine::Failure(quoted + " is outside the 32-bit integer range");
  return static_cast<int>(signedValue);
}

}  // namespace

int LoadAssetBundle::getVersion(std::string_view url) const {
  const std::string address(url);
  const size_t keyAt = FindIgnoringCase(url, VERSION_KEY);
  if (keyAt == std::string_view::npos) {
    CDebug::Warn("ver Key not find in url :- ", address);
    return 0;
  }
  const size_t slash = url.find('/', keyAt);
  if (slash == std::string_view::npos) {
    CDebug::Warn("/ Key not find in url :- ", address);
    return 0;
  }
  const size_t numberAt = keyAt + std::string_view(VERSION_KEY).size();
  // A "/" inside "ver" itself cannot be, so the slash is at or after the number's start.
  const std::string_view number = url.substr(numberAt, slash - numberAt);
  if (number.empty()) {
    CDebug::Warn("Version number is not present ", address);
    return 0;
  }
  const engine::Result<int> version = ParseDecimal(number);
  if (!version) {
    CDebug::Warn("Version Number error ", version.error());
    return 0;
  }
  return *version;
}

}  // namespace DIvade
