/*
 * Builds wall-clock dates from calendar parts or the system clock and takes them apart again. The
 * stored value is a count of microseconds from 1970-01-01 00:00 as the wall shows it, with any
 * zone offset already added; the kind is only a label beside it. Parts are worked out from that
 * count on demand, the date by flooring to whole days and the time of day from what remains.
 */
#include "engine/core/DateTime.h"

#include <ctime>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

using std::chrono::days;
using std::chrono::floor;

void Require(bool ok, const char* what, int value) {
  if (!ok)
    throw std::invalid_argument(std::string("DateTime: bad ") + what + " " + std::to_string(value));
}

DateTime::Instant SystemNow() {
  return floor<DateTime::Duration>(std::chrono::system_clock::now());
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, Kind kind)
    : kind_(kind) {
  Require(month >= 1 && month <= 12, "month", month);
  // A negative day becomes 0 because the cast to unsigned would turn it into a huge number; 0 then
  // fails the check below, which still reports the day as given.
  const std::chrono::year_month_day date{
      std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
      std::chrono::day(static_cast<unsigned>(day < 0 ? 0 : day))};
  // Validity depends on year and month too: 29 February passes for 2024 and throws for 2023.
  Require(day >= 1 && date.ok(), "day", day);
  Require(hour >= 0 && hour < 24, "hour", hour);
  Require(minute >= 0 && minute < 60, "minute", minute);
  Require(second >= 0 && second < 60, "second", second);
  wall_ = WallTime(std::chrono::local_days(date).time_since_epoch()) + std::chrono::hours(hour) +
          std::chrono::minutes(minute) + std::chrono::seconds(second);
}

DateTime DateTime::Now() {
  // The C library's zone (TZ, else /etc/localtime, else UTC), so this clock and every
  // localtime_r in the program agree; the date library's current_zone() reads no TZ.
  const Instant now = SystemNow();
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(now));
  std::tm local{};
  ::tzset();  // TZ may have changed since the last call
  // If the conversion fails, the UTC reading is returned, still marked Local.
  if (!::localtime_r(&seconds, &local))
    return DateTime(WallTime(now.time_since_epoch()), Kind::Local);
  // Only the offset is taken from `local`, so the microseconds of `now` survive: two hours ahead
  // of UTC adds 7200 s.
  return DateTime(WallTime(now.time_since_epoch()) + std::chrono::seconds(local.tm_gmtoff),
                  Kind::Local);
}

DateTime DateTime::UtcNow() {
  return DateTime(WallTime(SystemNow().time_since_epoch()), Kind::Utc);
}

std::chrono::year_month_day DateTime::ymd() const {
  // Flooring matters before 1970: one second before the epoch belongs to 31 December 1969, where
  // truncation would give 1 January 1970.
  return std::chrono::year_month_day(std::chrono::local_days(floor<days>(wall_)));
}

int DateTime::year() const {
  return static_cast<int>(ymd().year());
}
int DateTime::month() const {
  return static_cast<int>(static_cast<unsigned>(ymd().month()));
}
int DateTime::day() const {
  return static_cast<int>(static_cast<unsigned>(ymd().day()));
}
DateTime::Duration DateTime::timeOfDay() const {
  return wall_ - floor<days>(wall_);
}
int DateTime::hour() const {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::hours>(timeOfDay()).count());
}
int DateTime::minute() const {
  // 13:45 is 825 whole minutes after midnight, and 825 % 60 leaves 45.
  return static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(timeOfDay()).count() %
                          60);
}
int DateTime::second() const {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(timeOfDay()).count() %
                          60);
}
int DateTime::microsecond() const {
  return static_cast<int>(timeOfDay().count() % 1000000);
}
int DateTime::dayOfWeek() const {
  return static_cast<int>(
      std::chrono::weekday(std::chrono::local_days(floor<days>(wall_))).c_encoding());
}
DateTime DateTime::date() const {
  return DateTime(floor<days>(wall_), kind_);
}

}  // namespace engine
