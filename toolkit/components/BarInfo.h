/*
 * Carries three integers for a bar and hands them to a field visitor by name, keeping them as
 * given without ordering or clamping.
 */
#pragma once

#include <cstdint>

#include "engine/core/FieldVisitor.h"

namespace DIvade {

// A bar's bounds and level.
struct BarInfo {
  int32_t min = 0;
  int32_t max = 0;
  int32_t value = 0;

  BarInfo() = default;
  BarInfo(int32_t min, int32_t max, int32_t value) : min(min), max(max), value(value) {}

  void Fields(engine::FieldVisitor& v) {
    v("min", min);
    v("max", max);
    v("value", value);
  }
};

}  // namespace DIvade
