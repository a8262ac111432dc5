/*
 * Turns a float colour into four bytes, handling each channel on its own; a channel of 0.5 becomes
 * 128.
 */
#include "engine/math/Color32.h"

#include <cmath>

namespace engine {

namespace {

uint8_t ToByte(float c) {
  if (!(c > 0.0f)) return 0;  // also catches NaN
  if (c >= 1.0f) return 255;
  return static_cast<uint8_t>(std::lround(c * 255.0f));
}

}  // namespace

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

}  // namespace engine
