#include "toolkit/components/MoneyFormat.h"

#include <cfenv>
#include <cmath>

#include "engine/math/FloatText.h"

std::string MoneyFormat::toMillionFormat(double floatNumber) {
  // nearbyint rounds in the current mode, which is to nearest with halves to even by default.
  const double whole = std::nearbyint(floatNumber);
  if (!(whole >= -9.2e18 && whole <= 9.2e18)) {
    if (std::isnan(floatNumber)) return "NaN";
    return engine::FloatToFixedText(static_cast<float>(whole), 0);
  }
  const auto n = static_cast<int64_t>(whole);
  if (n >= 1000 && n <= 999999) return engine::FloatToText(calculateFraction(n, 1000)) + "K";
  if (n >= 1000000 && n <= 999999999)
    return engine::FloatToText(calculateFraction(n, 1000000)) + "M";
  if (n >= 1000000000 && n <= 999999999999)
    return engine::FloatToText(calculateFraction(n, 1000000000)) + "B";
  return std::to_string(n);
}

float MoneyFormat::calculateFraction(int64_t number, int64_t divisor) {
  if (divisor == 0) return 0;  // no fraction of nothing; a caller's fault, not a crash
  const int64_t tenths = (number * 10 + divisor / 2) / divisor;
  return static_cast<float>(tenths) * 0.1f;
}
