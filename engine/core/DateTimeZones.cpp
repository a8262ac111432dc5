#include <date/tz.h>

#include <stdexcept>
#include <string>

#include "engine/core/DateTime.h"

// Zones by name from the date library's zone database (the desktop's).
namespace engine {

namespace {

// GCC 12's std::chrono has the calendar but no zone database; the date library's zones speak
// its own (identical) types, so instants and wall times cross by their counts.
date::sys_time<DateTime::Duration> ToDate(DateTime::Instant t) {
  return date::sys_time<DateTime::Duration>(t.time_since_epoch());
}
DateTime::WallTime FromDate(date::local_time<DateTime::Duration> t) {
  return DateTime::WallTime(t.time_since_epoch());
}

}  // namespace

DateTime DateTime::InZone(Instant instant, std::string_view zoneName) {
  const date::time_zone* zone = nullptr;
  try {
    zone = date::locate_zone(zoneName);
  } catch (const std::exception&) {
    throw std::invalid_argument("DateTime: unknown time zone \"" + std::string(zoneName) + "\"");
  }
  return DateTime(FromDate(zone->to_local(ToDate(instant))), Kind::Local);
}

}  // namespace engine
