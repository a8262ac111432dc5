/*
 * Checks float to text and back. Writing gives the shortest text of at most seven significant
 * digits, so some floats do not come back exactly, and the round-trip test bounds that loss.
 * Reading takes point decimals only, reports success through an optional flag and gives 0 when it
 * refuses. Neither direction may follow the process locale.
 */
#include "engine/math/FloatText.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/math/Random.h"

namespace engine {
namespace {

TEST(FloatText, WritesShortestTextUpToSevenDigits) {
  struct Case {
    float in;
    const char* out;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Plain notation runs from 0.0001 to 9999999 and an exponent is used outside that. 12345678 has
  // eight digits, so it is rounded to seven as 1.234568E+07. Negative zero loses its sign.
  const Case cases[] = {
      {1.0f, "1"},
      {0.5f, "0.5"},
      {-0.5f, "-0.5"},
      {0.1f, "0.1"},
      {1.0e-5f, "1E-05"},
      {1.5e-5f, "1.5E-05"},
      {0.0001f, "0.0001"},
      {0.00012345f, "0.00012345"},
      {3.14159274f, "3.141593"},
      {1234567.0f, "1234567"},
      {1000000.0f, "1000000"},
      {9999999.0f, "9999999"},
      {10000000.0f, "1E+07"},
      {12345678.0f, "1.234568E+07"},
      {-12345678.0f, "-1.234568E+07"},
      {100.0f, "100"},
      {123.456f, "123.456"},
      {1.0e20f, "1E+20"},
      {1.0e-20f, "1E-20"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), "1E-45"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToText(c.in), c.out) << c.out;
}

// Significant digits written before any exponent.
int SignificantDigits(const std::string& text) {
  int digits = 0;
  bool leading = true;
  // Cutting at the E keeps exponent digits out of the count; without an E, find gives npos and
  // substr keeps the whole text.
  for (char c : text.substr(0, text.find('E'))) {
    if (c < '0' || c > '9') continue;
    if (c != '0') leading = false;
    // Zeros count only after the first nonzero digit, so 0.00012345 has 5 digits and 1000000 has
    // 7.
    if (!leading) ++digits;
  }
  return digits;
}

TEST(FloatText, TextReadsBackWithinSevenDigits) {
  // The constant seed repeats the same values on every run, so a failure can be reproduced.
  Random rng(5);
  int inexact = 0;
  for (int i = 0; i < 20000; ++i) {
    // Random bits rather than random values spread the samples over the exponent range, tiny and
    // huge alike. Patterns that are infinite or NaN are skipped, as they have no digits to
    // compare.
    const float v = std::bit_cast<float>(rng.NextU32());
    if (!std::isfinite(v)) continue;
    const std::string text = FloatToText(v);
    bool ok = false;
    const float back = TextToFloat(text, &ok);
    ASSERT_TRUE(ok) << text;
    EXPECT_LE(SignificantDigits(text), 7) << text;
    if (back == v) continue;
    // Floats needing more than 7 digits come back different, but only by the 7-digit rounding.
    ++inexact;
    // Half a unit in the seventh digit is at worst 5e-7 of the value, for numbers just above a
    // power of ten; the rest of the bound leaves room for float rounding.
    EXPECT_LE(std::fabs(back - v), 6e-7f * std::fabs(v)) << text;
  }
  // Most floats need 8 or 9 digits to be exact, so the cap must really bite.
  EXPECT_GT(inexact, 0);
}

TEST(FloatText, ParsesPointDecimalsOnly) {
  struct Case {
    const char* in;
    bool ok;
    float out;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Out-of-range numbers still parse: too large gives infinity, too small gives 0, both with ok
  // true. Surrounding whitespace is accepted, but blank text, a comma, trailing letters, a double
  // sign and hex are refused.
  const Case cases[] = {
      {"1.5", true, 1.5f},     {"-2.25", true, -2.25f}, {"+3", true, 3.0f},
      {"  4.5\n", true, 4.5f}, {"1E-05", true, 1e-5f},  {"1.234568E+07", true, 12345680.0f},
      {".5", true, 0.5f},      {"Infinity", true, inf}, {"-Infinity", true, -inf},
      {"1e39", true, inf},     {"-1e39", true, -inf},   {"1e-60", true, 0.0f},
      {"1e999", true, inf},    {"1,5", false, 0.0f},    {"", false, 0.0f},
      {"   ", false, 0.0f},    {"abc", false, 0.0f},    {"1.5x", false, 0.0f},
      {"+-1", false, 0.0f},    {"0x10", false, 0.0f},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected result, so a call that never writes the flag fails.
    bool ok = !c.ok;
    EXPECT_EQ(TextToFloat(c.in, &ok), c.out) << c.in;
    EXPECT_EQ(ok, c.ok) << c.in;
  }
  // NaN is unequal to itself, so it cannot sit in the table above.
  EXPECT_TRUE(std::isnan(TextToFloat("NaN")));
  EXPECT_EQ(TextToFloat("7"), 7.0f);  // ok pointer is optional
}

TEST(FloatText, IgnoresProcessLocale) {
  // A comma-decimal locale, if the machine has one; the C locale otherwise (still a valid check).
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string the pointer refers to.
  const std::string saved = previous ? previous : "C";
  const char* const commaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
  for (const char* name : commaLocales) {
    // A null result means the locale is not installed and leaves the current one in place, so the
    // next name is tried.
    if (std::setlocale(LC_ALL, name)) break;
  }
  EXPECT_EQ(FloatToText(1.5f), "1.5");
  EXPECT_EQ(TextToFloat("1.5"), 1.5f);
  // The locale belongs to the whole process, so it is put back for the tests that run later.
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace engine
