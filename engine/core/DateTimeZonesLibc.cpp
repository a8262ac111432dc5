#include <stdexcept>
#include <string>

#include "engine/core/DateTime.h"

// Zones by name in the browser build: the page has no zone database, so UTC is the only zone
// known by name (the local zone is the C library's, the browser's own, as everywhere).
namespace engine {

DateTime DateTime::InZone(Instant instant, std::string_view zoneName) {
  if (zoneName != "UTC" && zoneName != "Etc/UTC")
    throw std::invalid_argument("DateTime: unknown time zone \"" + std::string(zoneName) +
                                "\" (this build knows only UTC)");
  return DateTime(WallTime(instant.time_since_epoch()), Kind::Local);
}

}  // namespace engine
