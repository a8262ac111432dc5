#pragma once

#include <typeinfo>

namespace DIvade {

// Editor annotation: offer the constants of `type` (a constant holder), with their values when
// showValue. A plain record of its arguments; nothing in the program draws it.
struct ConstNames {
  const std::type_info* type;
  bool showValue;

  explicit ConstNames(const std::type_info& type, bool showValue = false)
      : type(&type), showValue(showValue) {}
};

}  // namespace DIvade
