#pragma once

#include <cstdint>

namespace DIvade {

// A day of the week, numbered as the calendar's weekday (Sunday 0); AnyDay matches every day.
enum class Day : int32_t {
  Sunday = 0,
  Monday = 1,
  Tuesday = 2,
  Wednesday = 3,
  Thursday = 4,
  Friday = 5,
  Saturday = 6,
  AnyDay = -1,
};

}  // namespace DIvade
