#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace engine {

// A calendar date and time of day as a clock on the wall shows it, to the microsecond, with a
// note of what it was read from (local time, UTC, or neither). Arithmetic is in wall time: a
// day is 24 hours of the calendar, so adding 7 days across a daylight-saving change keeps the
// time of day, and the difference of two values is their wall-clock distance.
//
//   DateTime now = DateTime::Now();                        // this machine's zone
//   DateTime paris = DateTime::InZone(instant, "Europe/Paris");
//   int64_t days = DateTime::WholeDays(later - earlier);   // truncated toward zero
class DateTime {
 public:
  using Duration = std::chrono::microseconds;
  using WallTime = std::chrono::local_time<Duration>;
  using Instant = std::chrono::sys_time<Duration>;

  enum class Kind : uint8_t { Unspecified, Local, Utc };

  // 1970-01-01 00:00:00, unspecified.
  DateTime() = default;
  explicit DateTime(WallTime wall, Kind kind = Kind::Unspecified) : wall_(wall), kind_(kind) {}
  // Throws std::invalid_argument naming the bad part (month 13, 30 February, hour 24, ...).
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           Kind kind = Kind::Unspecified);

  // The system clock in this machine's time zone (TZ, else /etc/localtime; UTC if neither).
  static DateTime Now();
  static DateTime UtcNow();
  // `instant` as the wall clocks of the zone `zoneName` ("America/New_York") show it.
  // Throws std::invalid_argument for a name the time-zone database does not know.
  static DateTime InZone(Instant instant, std::string_view zoneName);

  int year() const;
  int month() const;  // 1..12
  int day() const;    // 1..31
  int hour() const;
  int minute() const;
  int second() const;
  int microsecond() const;
  // Sunday 0 to Saturday 6.
  int dayOfWeek() const;
  Duration timeOfDay() const;
  // The same date at midnight.
  DateTime date() const;

  Kind kind() const { return kind_; }
  WallTime wallTime() const { return wall_; }

  DateTime AddDays(int64_t days) const { return DateTime(wall_ + std::chrono::days(days), kind_); }
  DateTime operator+(Duration d) const { return DateTime(wall_ + d, kind_); }
  DateTime operator-(Duration d) const { return DateTime(wall_ - d, kind_); }
  // Wall-clock distance from `other` to this one.
  Duration operator-(const DateTime& other) const { return wall_ - other.wall_; }

  // Compared by wall time alone, whatever their kinds.
  bool operator==(const DateTime& other) const { return wall_ == other.wall_; }
  // (By the counts: libc++ 13's time points have no <=>.)
  auto operator<=>(const DateTime& other) const {
    return wall_.time_since_epoch().count() <=> other.wall_.time_since_epoch().count();
  }

  // Whole days of a duration, truncated toward zero (−1.5 days gives −1).
  static int64_t WholeDays(Duration d) {
    return std::chrono::duration_cast<std::chrono::days>(d).count();
  }

 private:
  std::chrono::year_month_day ymd() const;

  WallTime wall_{};
  Kind kind_ = Kind::Unspecified;
};

}  // namespace engine
