#pragma once

#include <charconv>

namespace engine {

// std::to_chars and std::from_chars for floating-point values, with their meaning: text in the
// "C" locale, correctly rounded both ways. They forward to the standard library where it has
// them; libc++ 13 (the browser build's) has only the integer forms, and there they go through
// snprintf and strtod, which round correctly in its C library too.

// Fixed or scientific text of `value` with `precision` digits after the point, or general
// text with `precision` significant digits.
std::to_chars_result FloatToChars(char* first, char* last, double value, std::chars_format format,
                                  int precision);
std::to_chars_result FloatToChars(char* first, char* last, float value, std::chars_format format,
                                  int precision);

// Reads the longest decimal number at `first` (chars_format::general: no leading space, no '+',
// "inf", "infinity" and "nan" in any case). On std::errc::result_out_of_range `value` is left as
// it was.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

}  // namespace engine
