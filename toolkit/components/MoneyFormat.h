#pragma once

#include <cstdint>
#include <string>

// Large amounts with K, M and B suffixes: 1500 gives "1.5K", 1234567 "1.2M", 999 "999".
class MoneyFormat {
 public:
  // The amount rounded to a whole number (halves to even); from 1,000 up to 999,999,999,999 the
  // thousands, millions or billions with one decimal and the suffix; otherwise the whole number.
  // A value beyond the 64-bit range (or not a number) gives its general text.
  static std::string toMillionFormat(double floatNumber);
  // (number × 10 + divisor ÷ 2) ÷ divisor in 64-bit integers, times 0.1 in 32-bit float.
  static float calculateFraction(int64_t number, int64_t divisor);
};
