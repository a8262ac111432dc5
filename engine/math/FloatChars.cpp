/*
 * Turns floats and doubles into text and back, choosing one of two implementations when compiled.
 * With __cpp_lib_to_chars defined, each overload is a direct library call. Otherwise writing goes
 * through Print, which formats into a local buffer and copies the result out, and reading goes
 * through Parse, which lets NumberEnd mark off the number before the C library converts it. Both
 * paths report through the same result structs, and the functions keep no state of their own.
 */
#include "engine/math/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

#if defined(__cpp_lib_to_chars)

std::to_chars_result FloatToChars(char* first, char* last, double value, std::chars_format format,
                                  int precision) {
  return std::to_chars(first, last, value, format, precision);
}
std::to_chars_result FloatToChars(char* first, char* last, float value, std::chars_format format,
                                  int precision) {
  return std::to_chars(first, last, value, format, precision);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}

#else

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// `word` must be in lower case, since only the text's letters are folded. Text that runs out
// before the word does is no match.
bool StartsWithNoCase(const char* p, const char* last, const char* word) {
  for (; *word; ++p, ++word) {
    if (p == last) return false;
    const char lower = (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p;
    if (lower != *word) return false;
  }
  return true;
}

// The end of the longest number from_chars would read at `first`, or `first` for none.
const char* NumberEnd(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  // The longer word is tried first; otherwise "infinity" would match "inf" and stop after three
  // letters.
  if (StartsWithNoCase(p, last, "infinity")) return p + 8;
  if (StartsWithNoCase(p, last, "inf")) return p + 3;
  if (StartsWithNoCase(p, last, "nan")) {
    const char* q = p + 3;
    // nan(chars): the bracket counts only when it closes.
    if (q != last && *q == '(') {
      const char* r = q + 1;
      while (r != last &&
             (IsDigit(*r) || *r == '_' || (*r >= 'a' && *r <= 'z') || (*r >= 'A' && *r <= 'Z')))
        ++r;
      if (r != last && *r == ')') return r + 1;
    }
    return q;
  }
  bool digits = false;
  while (p != last && IsDigit(*p)) ++p, digits = true;
  if (p != last && *p == '.') {
    ++p;
    while (p != last && IsDigit(*p)) ++p, digits = true;
  }
  // A lone "-", "." or "-." holds no digit, so nothing is consumed.
  if (!digits) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    // The exponent counts only once a digit is seen: "1e+" ends after the "1", with `p` still at
    // the 'e'.
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q)) ++q;
      p = q;
    }
  }
  return p;
}

template <typename T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
  const char* end = NumberEnd(first, last);
  if (end == first) return {first, std::errc::invalid_argument};
  // The C functions need a terminating null, which the caller's range need not have. Cutting the
  // text here also keeps them from reading forms NumberEnd rejects: of "0x10" they see just "0".
  const std::string text(first, end);
  // The C functions set errno on an error but do not clear it on success, so an old ERANGE would
  // be taken for this call's.
  errno = 0;
  char* stop = nullptr;
  // A float is read by strtof directly, because going through double would round twice.
  const T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text.c_str(), &stop))
                                              : static_cast<T>(std::strtod(text.c_str(), &stop));
  // strtod also reports a subnormal result as a range error; only overflow and a non-zero
  // number read as zero are out of range for from_chars.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) {
    // True when the number is really zero: no digit 1 to 9 at all, or the first one lies in the
    // exponent. In "0e5" it is at 2, after the 'e' at 1; in "1e-60" it is at 0, so a zero result
    // there is an underflow.
    const bool zeroText = text.find_first_of("123456789") == std::string::npos ||
                          text.find_first_of("123456789") > text.find_first_of("eE");
    if (std::isinf(parsed) || !zeroText) return {end, std::errc::result_out_of_range};
  }
  value = parsed;
  return {end, std::errc()};
}

template <typename T>
std::to_chars_result Print(char* first, char* last, T value, std::chars_format format,
                           int precision) {
  // printf's conversions are what to_chars with a precision is defined by.
  const char* pattern = format == std::chars_format::fixed     ? "%.*f"
                        : format == std::chars_format::general ? "%.*g"
                                                               : "%.*e";
  char buffer[400];  // the whole part of any double, and its digits
  // Widening a float to double is exact, so the digits printed are those of the value itself.
  const int length =
      std::snprintf(buffer, sizeof buffer, pattern, precision, static_cast<double>(value));
  if (length < 0 || length >= static_cast<int>(sizeof buffer) || length > last - first)
    return {last, std::errc::value_too_large};
  // snprintf ends its text with a null that the caller's range may have no room for, so only the
  // `length` characters are copied and the output is not terminated.
  for (int i = 0; i < length; ++i) first[i] = buffer[i];
  return {first + length, std::errc()};
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, double value, std::chars_format format,
                                  int precision) {
  return Print(first, last, value, format, precision);
}
std::to_chars_result FloatToChars(char* first, char* last, float value, std::chars_format format,
                                  int precision) {
  return Print(first, last, value, format, precision);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return Parse(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return Parse(first, last, value);
}

#endif

}  // namespace engine
