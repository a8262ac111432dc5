#pragma once

#include <cstdint>

namespace engine {

// Where text (or a GUI label) sits in its rectangle: vertical band first, then horizontal.
enum class TextAnchor : int32_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// Bold glyphs are emboldened by the rasteriser; italic ones are slanted quads.
enum class FontStyle : int32_t { Normal, Bold, Italic, BoldAndItalic };

// Wrap: lines break at spaces (or inside a word longer than the width) to fit the rectangle's
// width. Overflow: a line is only broken where the text has a line break.
enum class HorizontalWrapMode : int32_t { Wrap, Overflow };
// Truncate: lines that do not fit wholly inside the rectangle's height are not drawn.
enum class VerticalWrapMode : int32_t { Truncate, Overflow };

constexpr bool IsBold(FontStyle s) {
  return s == FontStyle::Bold || s == FontStyle::BoldAndItalic;
}
constexpr bool IsItalic(FontStyle s) {
  return s == FontStyle::Italic || s == FontStyle::BoldAndItalic;
}
// 0 left, 1 centre, 2 right.
constexpr int HorizontalBand(TextAnchor a) {
  return static_cast<int>(a) % 3;
}
// 0 upper, 1 middle, 2 lower.
constexpr int VerticalBand(TextAnchor a) {
  return static_cast<int>(a) / 3;
}

}  // namespace engine
