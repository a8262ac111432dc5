#include "toolkit/components/RangeInfo.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/math/FloatText.h"

namespace DIvade {

RangeInfo::RangeInfo(int32_t min, int32_t max, float value) : min(min), max(max) {
  // Written so that NaN fails the test too: it is warned about and stored as 0.
  if (!(value >= 0 && value <= 1))
    engine::Log::Warning("Range value is not normalized " + engine::FloatToText(value));
  this->value = value > 1 ? 1.0f : (value >= 0 ? value : 0.0f);
}

float RangeInfo::rangeValue() const {
  // In double: max − min can overflow an int32.
  const double span = static_cast<double>(max) - static_cast<double>(min);
  return static_cast<float>(static_cast<double>(min) + static_cast<double>(value) * span);
}

void RangeInfo::Fields(engine::FieldVisitor& v) {
  v("min", min);
  v("max", max);
  v("value", value);
}

}  // namespace DIvade
