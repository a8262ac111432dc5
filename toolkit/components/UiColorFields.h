/*
 * Carries 8-bit colours through a visitor by way of a float copy: convert, let the visitor read or
 * change the copy, convert back. The result is written back after each visit, which leaves an
 * untouched colour as it was.
 */
#pragma once

#include <cmath>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace DIvade {

// 8-bit colours through the field visitor, which knows float colours: 0..255 ↔ 0..1, exact
// both ways.
inline engine::Color ToFloatColor(engine::Color32 c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

inline engine::Color32 ToByteColor(engine::Color c) {
  auto byte = [](float f) {
    // Clamping first keeps the result within a byte: 1.2 gives 255 and -0.1 gives 0.
    const float clamped = f < 0 ? 0 : (f > 1 ? 1 : f);
    return static_cast<uint8_t>(std::lround(clamped * 255.0f));
  };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

inline void VisitColor(engine::FieldVisitor& v, const char* name, engine::Color32& color) {
  engine::Color asFloat = ToFloatColor(color);
  v(name, asFloat);
  color = ToByteColor(asFloat);
}

inline void VisitColors(engine::FieldVisitor& v, const char* name,
                        std::vector<engine::Color32>& colors) {
  std::vector<engine::Color> asFloat;
  asFloat.reserve(colors.size());
  for (engine::Color32 c : colors) asFloat.push_back(ToFloatColor(c));
  v(name, asFloat);
  // Rebuilt from the copy rather than assigned by index, so the list follows a length changed by
  // the visitor.
  colors.clear();
  for (engine::Color c : asFloat) colors.push_back(ToByteColor(c));
}

}  // namespace DIvade
