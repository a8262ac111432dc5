/*
 * Checks engine::DateTime as a calendar value: parts and weekday, refusal of impossible dates, day
 * arithmetic, conversion of an instant to a named zone, and the current time. Differences between
 * two values are durations, which WholeDays turns into a count of days. The last test changes TZ
 * for the whole process and puts it back at its end, so that later tests see the environment they
 * started with.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/DateTime.h"

namespace {

using engine::DateTime;
using std::chrono::hours;
using std::chrono::minutes;

TEST(DateTime, PartsAndWeekdayOfACalendarDate) {
  struct Case {
    DateTime value;
    int year, month, day, hour, minute, second, dayOfWeek;
  };
  const Case cases[] = {
      {DateTime(2026, 12, 24, 14, 5, 9), 2026, 12, 24, 14, 5, 9, 4},  // a Thursday
      {DateTime(2024, 2, 29), 2024, 2, 29, 0, 0, 0, 4},               // leap day
      {DateTime(2027, 1, 3, 23, 59, 59), 2027, 1, 3, 23, 59, 59, 0},  // a Sunday is 0
      {DateTime(2027, 1, 9), 2027, 1, 9, 0, 0, 0, 6},                 // a Saturday is 6
      {DateTime(1969, 12, 31, 18), 1969, 12, 31, 18, 0, 0, 3},        // before the epoch
  };
  for (const Case& c : cases) {
    // The days in the table all differ, so the day alone tells which row failed.
    SCOPED_TRACE(c.day);
    EXPECT_EQ(c.value.year(), c.year);
    EXPECT_EQ(c.value.month(), c.month);
    EXPECT_EQ(c.value.day(), c.day);
    EXPECT_EQ(c.value.hour(), c.hour);
    EXPECT_EQ(c.value.minute(), c.minute);
    EXPECT_EQ(c.value.second(), c.second);
    EXPECT_EQ(c.value.dayOfWeek(), c.dayOfWeek);
  }
}

TEST(DateTime, ImpossibleDatesAreRefusedWithTheBadPartNamed) {
  // 2026 is not a leap year, so February ends at 28; the 29th is accepted for 2024 above.
  EXPECT_THROW(DateTime(2026, 2, 29), std::invalid_argument);
  EXPECT_THROW(DateTime(2026, 13, 1), std::invalid_argument);
  EXPECT_THROW(DateTime(2026, 1, 0), std::invalid_argument);
  EXPECT_THROW(DateTime(2026, 1, 1, 24), std::invalid_argument);
  // EXPECT_THROW checks only the type, so the message needs a catch of its own.
  try {
    DateTime(2026, 4, 31);
    FAIL() << "30 days has April";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "DateTime: bad day 31");
  }
}

TEST(DateTime, DaysAddAcrossMonthsAndWholeDaysTruncateTowardZero) {
  EXPECT_EQ(DateTime(2026, 12, 30, 8).AddDays(3), DateTime(2027, 1, 2, 8));
  EXPECT_EQ(DateTime(2026, 3, 1).AddDays(-1), DateTime(2026, 2, 28));
  const DateTime a(2026, 6, 1, 12);
  // 36 hours are 1.5 days: truncation gives 1 and, for the negative difference, -1, where rounding
  // down would give -2.
  EXPECT_EQ(DateTime::WholeDays((a + hours(36)) - a), 1);
  EXPECT_EQ(DateTime::WholeDays(a - (a + hours(36))), -1);
  EXPECT_EQ(DateTime::WholeDays((a + hours(23)) - a), 0);
  EXPECT_EQ(DateTime(2026, 6, 1, 12, 30).date(), DateTime(2026, 6, 1));
}

TEST(DateTime, ANamedZoneShowsItsWallClockOnBothSidesOfADaylightSavingChange) {
  // New York moves from UTC−5 to UTC−4 at 2026-03-08 02:00 local.
  using std::chrono::sys_days;
  // 17:00 UTC less 5 hours is noon; a week later 16:00 UTC less 4 hours is noon again.
  const DateTime::Instant winter = sys_days{std::chrono::year{2026} / 3 / 7} + hours(17);
  const DateTime::Instant summer = sys_days{std::chrono::year{2026} / 3 / 14} + hours(16);
  const DateTime before = DateTime::InZone(winter, "America/New_York");
  const DateTime after = DateTime::InZone(summer, "America/New_York");
  EXPECT_EQ(before, DateTime(2026, 3, 7, 12));
  EXPECT_EQ(after, DateTime(2026, 3, 14, 12));
  EXPECT_EQ(before.kind(), DateTime::Kind::Local);
  // 6 days 23 hours apart in real time, a whole week apart on the wall.
  EXPECT_EQ(summer - winter, std::chrono::days(7) - hours(1));
  // The subtraction works on wall clocks, 168 hours from noon to noon; the 167 real hours would
  // truncate to 6 days.
  EXPECT_EQ(DateTime::WholeDays(after - before), 7);

  EXPECT_THROW(DateTime::InZone(winter, "Nowhere/Atlantis"), std::invalid_argument);
}

TEST(DateTime, NowIsALocalReadingAndUtcNowIsMarkedUtc) {
  EXPECT_EQ(DateTime::Now().kind(), DateTime::Kind::Local);
  EXPECT_EQ(DateTime::UtcNow().kind(), DateTime::Kind::Utc);
  // Whatever the zone, local time is within a day of UTC.
  EXPECT_LT(std::chrono::abs(DateTime::Now() - DateTime::UtcNow()), hours(26) + minutes(1));
}

TEST(DateTime, NowFollowsTheTzVariable) {
  const char* was = std::getenv("TZ");
  // Copied, because setenv may invalidate the pointer from getenv; nullopt keeps an unset TZ apart
  // from an empty one.
  const std::optional<std::string> saved = was ? std::optional<std::string>(was) : std::nullopt;
  struct Case {
    const char* tz;
    std::chrono::minutes offset;  // zones without summer time
  };
  const Case cases[] = {
      {"Asia/Tokyo", hours(9)},
      {"Asia/Kolkata", hours(5) + minutes(30)},
      {":America/Bogota", -hours(5)},
      {"UTC", minutes(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    ::setenv("TZ", c.tz, 1);
    // The two clocks are read at slightly different moments, hence a tolerance of a minute rather
    // than equality.
    const auto apart = DateTime::Now() - DateTime::UtcNow();
    EXPECT_LT(std::chrono::abs(apart - c.offset), minutes(1));
  }
  // Reached even after a failed row, since EXPECT_LT does not leave the test.
  if (saved)
    ::setenv("TZ", saved->c_str(), 1);
  else
    ::unsetenv("TZ");
}

}  // namespace
