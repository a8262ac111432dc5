#pragma once

#include <chrono>
#include <string>

namespace DIvade {

// The device's country code and the local time.
class MSystemInfo {
 public:
  using LocalTime = std::chrono::local_time<std::chrono::system_clock::duration>;

  // The stored country code; the first read stores "**", and nothing else stores one. Kept per
  // engine (the current one); without an engine it is "**" all the same.
  static std::string CountryCode();
  // The local date and time now (the system clock moved by the zone's current offset).
  static LocalTime CurrentTime();

  static constexpr const char* kUnknownCountry = "**";
};

}  // namespace DIvade
