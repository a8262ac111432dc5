#pragma once

#include <cstdint>

#include "engine/math/Color.h"

namespace engine {

// 8-bit-per-channel RGBA colour, as stored in textures and vertex data.
struct Color32 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;

  constexpr Color32() = default;
  constexpr Color32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
      : r(red), g(green), b(blue), a(alpha) {}
  // Each channel clamped to 0..1, then rounded to the nearest of 0..255.
  explicit Color32(const Color& c);

  static Color32 FromColor(const Color& c) { return Color32(c); }
  constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  // Widening is exact, so it may happen implicitly.
  constexpr operator Color() const { return ToColor(); }  // NOLINT(google-explicit-constructor)

  constexpr bool operator==(const Color32&) const = default;
};

}  // namespace engine
