#pragma once

#include <string>
#include <string_view>

namespace engine {

// Shortest decimal text (at most 7 significant digits) that reads back as v, or the 7-digit
// rounding when none does. Exponent form ("1E-05", "1.234568E+07") when the decimal exponent is
// below -4 or at least 7. Zero of either sign gives "0"; also "NaN", "Infinity", "-Infinity".
// Independent of the process locale.
std::string FloatToText(float v);

// Fixed-point text with `decimals` digits after the point (0..15), as a "0.0"-style custom format
// writes it: the float is first taken to its 7 significant digits, and that decimal is rounded
// half away from zero, so 0.35f (0.3499999940…) gives "0.4" with one decimal. "NaN",
// "Infinity", "-Infinity" as FloatToText.
std::string FloatToFixedText(float v, int decimals);

// Parses a float written with a '.' decimal point, whatever the process locale. Accepts
// surrounding ASCII whitespace, a leading '+', and the forms FloatToText writes. Values too large
// for a float give +/-Infinity, too small 0. On failure returns 0 and sets *ok to false.
float TextToFloat(std::string_view text, bool* ok = nullptr);

}  // namespace engine
