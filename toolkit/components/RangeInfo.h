#pragma once

#include <cstdint>

namespace engine {
class FieldVisitor;
}

namespace DIvade {

// A point inside an integer range: `value` is the fraction 0..1 from min to max.
struct RangeInfo {
  int32_t min = 0;
  int32_t max = 0;
  float value = 0;

  RangeInfo() = default;
  // A value outside 0..1 is warned about and limited to it (NaN becomes 0).
  RangeInfo(int32_t min, int32_t max, float value);

  // min + value × (max − min).
  float rangeValue() const;

  void Fields(engine::FieldVisitor& v);
};

}  // namespace DIvade
