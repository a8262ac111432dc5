#pragma once

#include <cstdint>

#include "engine/core/DateTime.h"
#include "engine/core/FieldVisitor.h"
#include "toolkit/components/Day.h"

namespace DIvade {

// A day of the week and an hour of the day (0..23).
struct DayTime {
  Day day = Day::Sunday;
  int32_t time = 0;

  DayTime() = default;
  DayTime(Day day, int32_t time) : day(day), time(time) {}

  int32_t dayValue() const { return static_cast<int32_t>(day); }

  // The local clock's day and hour, read once.
  static DayTime Current() { return At(engine::DateTime::Now()); }
  // The day and hour of `clock`.
  static DayTime At(const engine::DateTime& clock) {
    return {static_cast<Day>(clock.dayOfWeek()), clock.hour()};
  }

  void Fields(engine::FieldVisitor& v) {
    v("day", day);
    v("time", time);
  }
};

}  // namespace DIvade
