/*
 * Writes floats as text and reads them back using FloatToChars and FloatFromChars. Both writers
 * start from scientific text, split it into a string of digits and a decimal exponent, and then
 * place the point themselves. FloatToText looks for the fewest digits that survive a read, while
 * FloatToFixedText takes seven digits and rounds them as decimal characters. TextToFloat trims its
 * input, demands that all of it be one number, and turns out-of-range numbers into infinity or
 * zero.
 */
#include "engine/math/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "engine/math/FloatChars.h"

namespace engine {

namespace {

// The whole range has to be consumed as well as give an equal value.
bool ParsesBackTo(const char* first, const char* last, float v) {
  float back = 0;
  const auto res = FloatFromChars(first, last, back);
  return res.ec == std::errc() && res.ptr == last && back == v;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::string FloatToText(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0.0f) return "0";

  // Scientific text "-d.ddde+XX" at the fewest significant digits that read back exactly.
  char buf[48];
  char* end = buf;
  // The precision counts digits after the point, hence `digits - 1`. If no length reads back, the
  // loop ends with the 7-digit text still in `buf`: 16777216 becomes "1.677722e+07".
  for (int digits = 1; digits <= 7; ++digits) {
    end = FloatToChars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1).ptr;
    if (ParsesBackTo(buf, end, v)) break;
  }

  const char* p = buf;
  const bool negative = *p == '-';
  if (negative) ++p;
  std::string mantissa;  // significant digits, no point
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') mantissa += *p;
  }
  // to_chars always writes an exponent: 'e', a sign, then at least two digits.
  int exponent = 0;
  // The integer from_chars rejects a '+', so reading starts past the sign, which is applied from
  // p[1] afterwards.
  std::from_chars(p + 2, end, exponent);
  if (p[1] == '-') exponent = -exponent;
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent < -4 || exponent >= 7) {
    out += mantissa[0];
    if (mantissa.size() > 1) {
      out += '.';
      out.append(mantissa, 1, std::string::npos);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int mag = std::abs(exponent);
    if (mag < 10) out += '0';
    out += std::to_string(mag);
  } else if (exponent < 0) {
    out += "0.";
    // Exponent -3 with mantissa "5" needs two zeros after the point: "0.005".
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += mantissa;
  } else {
    // With exponent 2, three digits go before the point: "15" is filled up to "150", and "12345"
    // is split into "123.45".
    const size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (mantissa.size() <= intDigits) {
      out += mantissa;
      out.append(intDigits - mantissa.size(), '0');
    } else {
      out.append(mantissa, 0, intDigits);
      out += '.';
      out.append(mantissa, intDigits, std::string::npos);
    }
  }
  return out;
}

std::string FloatToFixedText(float v, int decimals) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  decimals = decimals < 0 ? 0 : (decimals > 15 ? 15 : decimals);
  char buf[48];
  // Six digits after the point make seven significant ones. Even with sign and exponent that fits
  // well inside `buf`, so the error code is not consulted.
  char* end = FloatToChars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6).ptr;
  const char* p = buf;
  const bool negative = *p == '-';
  if (negative) ++p;
  std::string mantissa;  // the 7 significant digits
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') mantissa += *p;
  }
  int exponent = 0;
  std::from_chars(p + 2, end, exponent);
  if (p[1] == '-') exponent = -exponent;

  // Digits of |v| × 10^decimals up to the units place, then the first dropped digit decides.
  const int keep = exponent + 1 + decimals;
  // For 0.06 with one decimal `keep` is 0: no digits are kept and `next` is '6', which rounds up
  // to "0.1". A negative `keep` means that even the first digit lies beyond the rounding place, so
  // `next` stays '0'.
  std::string digits;
  char next = '0';
  if (keep >= 0) {
    for (int i = 0; i < keep; ++i)
      digits += i < static_cast<int>(mantissa.size()) ? mantissa[static_cast<size_t>(i)] : '0';
    if (keep < static_cast<int>(mantissa.size())) next = mantissa[static_cast<size_t>(keep)];
  }
  if (next >= '5') {  // half away from zero: the magnitude goes up
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i)
      digits[static_cast<size_t>(i)] = '0';
    // The carry ran through every digit: 9.96 with one decimal keeps "99", which becomes "00",
    // then "100", and prints as "10.0".
    if (i < 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[static_cast<size_t>(i)];
  }
  // Leaves at least one digit in front of the point: "4" with one decimal becomes "04", printed as
  // "0.4".
  if (digits.size() < static_cast<size_t>(decimals) + 1)
    digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
  // The sign is decided after rounding, so -0.04 with one decimal gives "0.0" and not "-0.0".
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  std::string out = negative && !zero ? "-" : "";
  out.append(digits, 0, digits.size() - static_cast<size_t>(decimals));
  if (decimals > 0) {
    out += '.';
    out.append(digits, digits.size() - static_cast<size_t>(decimals), std::string::npos);
  }
  return out;
}

float TextToFloat(std::string_view text, bool* ok) {
  if (ok) *ok = false;
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // from_chars rejects a leading '+', but "+-1" must still fail.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return 0.0f;

  const char* first = text.data();
  const char* last = first + text.size();
  float value = 0;
  const auto res = FloatFromChars(first, last, value);
  // Catches trailing characters as in "1.5x", and also text that is no number, where `ptr` stays
  // at `first`.
  if (res.ptr != last) return 0.0f;
  if (res.ec == std::errc::result_out_of_range) {
    // Syntax was fine; work out which way it overflowed from the double reading.
    double wide = 0;
    const auto wideRes = FloatFromChars(first, last, wide);
    const bool negative = text[0] == '-';
    bool huge;
    if (wideRes.ec == std::errc()) {
      // Float's limits lie far to either side of 1, so comparing with 1 is enough: "1e39" becomes
      // infinity and "1e-50" zero.
      huge = std::fabs(wide) > 1.0;
    } else {
      // Out of double range too: decide from the sign of the exponent.
      const auto e = text.find_first_of("eE");
      huge = e == std::string_view::npos || e + 1 >= text.size() || text[e + 1] != '-';
    }
    value = huge ? std::numeric_limits<float>::infinity() : 0.0f;
    if (negative) value = -value;
  } else if (res.ec != std::errc()) {
    return 0.0f;
  }
  // Out-of-range numbers get here too and count as success; the failing returns above leave *ok
  // false.
  if (ok) *ok = true;
  return value;
}

}  // namespace engine
