#pragma once

#include <string>

#include "engine/core/DateTime.h"

namespace DIvade {

// The device's country code and the local time.
class MSystemInfo {
 public:
  // The stored country code; the first read stores "**", and nothing else stores one. Kept per
  // engine (the current one); without an engine it is "**" all the same.
  static std::string CountryCode();
  // The local date and time now.
  static engine::DateTime CurrentTime() { return engine::DateTime::Now(); }

  static constexpr const char* kUnknownCountry = "**";
};

}  // namespace DIvade
