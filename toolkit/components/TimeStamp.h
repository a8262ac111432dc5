#pragma once

#include "engine/core/DateTime.h"

namespace DIvade {

// A time span from startTime to endTime.
struct TimeStamp {
  engine::DateTime startTime;
  engine::DateTime endTime;

  TimeStamp() = default;
  TimeStamp(engine::DateTime startTime, engine::DateTime endTime)
      : startTime(startTime), endTime(endTime) {}
};

}  // namespace DIvade
