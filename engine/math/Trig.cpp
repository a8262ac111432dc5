/*
 * Evaluates trigonometric functions from fixed polynomials after folding the argument into a small
 * range. For Sin and Cos, Reduce yields a remainder and a quadrant, and the quadrant picks the
 * kernel and its sign. Atan2 sends |y / x| to AtanPositive and restores the quadrant from the
 * signs of x and y; Acos is built on Atan2.
 */
#include "engine/math/Trig.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

// π/2 in three parts (33 + 33 + 53 bits), for a reduction that stays exact for the multiples
// of π/2 the game meets; fdlibm's constants.
constexpr double kTwoOverPiD = 6.36619772367581382433e-01;
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiMid = 6.07710050630396597660e-11;
constexpr double kHalfPiLow = 2.02226624879595063154e-21;
constexpr double kTwoPiD = 6.28318530717958647692;
constexpr double kPiD = 3.14159265358979311600e+00;
constexpr double kHalfPiD = 1.57079632679489655800e+00;

// Minimax polynomials on [-π/4, π/4] (fdlibm's __kernel_sin and __kernel_cos).
double KernelSin(double x) {
  constexpr double S1 = -1.66666666666666324348e-01;
  constexpr double S2 = 8.33333333332248946124e-03;
  constexpr double S3 = -1.98412698298579493134e-04;
  constexpr double S4 = 2.75573137070700676789e-06;
  constexpr double S5 = -2.50507602534068634195e-08;
  constexpr double S6 = 1.58969099521155010221e-10;
  const double z = x * x;
  const double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
  return x + z * x * (S1 + z * r);
}

double KernelCos(double x) {
  constexpr double C1 = 4.16666666666666019037e-02;
  constexpr double C2 = -1.38888888888741095749e-03;
  constexpr double C3 = 2.48015872894767294178e-05;
  constexpr double C4 = -2.75573143513906633035e-07;
  constexpr double C5 = 2.08757232129817482790e-09;
  constexpr double C6 = -1.13596475577881948265e-11;
  const double z = x * x;
  const double r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
  const double half = 0.5 * z;
  const double w = 1.0 - half;
  // (1.0 - w) - half recovers what rounding dropped from w, so the order of these subtractions
  // must stay.
  return w + (((1.0 - w) - half) + z * r);
}

// x = n·π/2 + r with |r| ≤ π/4 (about); returns r and n mod 4.
double Reduce(double x, int& quadrant) {
  // Up to 2^20, |n| is at most 667544, which fits in 20 bits, so its products with the 33-bit
  // parts of π/2 are exact in a double's 53 bits.
  if (std::fabs(x) > 1048576.0) x = std::fmod(x, kTwoPiD);  // fmod is exact
  // For x = 3, x·2/π is about 1.91, so n = 2 and r is about -0.1416; Sin then returns
  // -KernelSin(r), about 0.1411.
  const double n = std::nearbyint(x * kTwoOverPiD);
  const double r = ((x - n * kHalfPiHigh) - n * kHalfPiMid) - n * kHalfPiLow;
  // The mask also works for negative n: -1 & 3 is 3.
  quadrant = static_cast<int>(static_cast<long long>(n) & 3);
  return r;
}

// atan on [0, ∞) (fdlibm's s_atan: four breakpoints, then an odd polynomial).
double AtanPositive(double x) {
  static constexpr double kHigh[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                     9.82793723247329054082e-01, 1.57079632679489655800e+00};
  static constexpr double kLow[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                    1.39033110312309984516e-17, 6.12323399573676603587e-17};
  static constexpr double kT[] = {
      3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
      -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
      6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
      -3.65315727442169155270e-02, 1.62858201153657823623e-02};
  if (std::isinf(x)) return kHigh[3] + kLow[3];
  int id = -1;
  // Each branch uses atan(x) = atan(c) + atan((x - c) / (1 + c·x)) with c = 0.5, 1, 1.5 or
  // infinity, which leaves a small argument for the polynomial; kHigh[id] + kLow[id] is atan(c).
  // For x = 1 the new x is 0 and the result is π/4.
  if (x >= 0.4375) {
    if (x < 0.6875) {
      id = 0;
      x = (2.0 * x - 1.0) / (2.0 + x);
    } else if (x < 1.1875) {
      id = 1;
      x = (x - 1.0) / (x + 1.0);
    } else if (x < 2.4375) {
      id = 2;
      x = (x - 1.5) / (1.0 + 1.5 * x);
    } else {
      id = 3;
      x = -1.0 / x;
    }
  }
  const double z = x * x;
  const double w = z * z;
  const double s1 =
      z * (kT[0] + w * (kT[2] + w * (kT[4] + w * (kT[6] + w * (kT[8] + w * kT[10])))));
  const double s2 = w * (kT[1] + w * (kT[3] + w * (kT[5] + w * (kT[7] + w * kT[9]))));
  if (id < 0) return x - x * (s1 + s2);
  // kLow holds the part of atan(c) that kHigh cannot, so it joins the small terms before the large
  // one is added.
  return kHigh[id] - ((x * (s1 + s2) - kLow[id]) - x);
}

}  // namespace

double Sin(double x) {
  // Infinity and NaN must stop here, as Reduce converts n to an integer.
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  if (std::fabs(x) < 0x1p-27) return x;  // sin x = x there, zero's sign kept
  int quadrant = 0;
  const double r = Reduce(x, quadrant);
  switch (quadrant) {
    case 0:
      return KernelSin(r);
    case 1:
      return KernelCos(r);
    case 2:
      return -KernelSin(r);
    default:
      return -KernelCos(r);
  }
}

double Cos(double x) {
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  int quadrant = 0;
  const double r = Reduce(x, quadrant);
  switch (quadrant) {
    case 0:
      return KernelCos(r);
    case 1:
      return -KernelSin(r);
    case 2:
      return -KernelCos(r);
    default:
      return KernelSin(r);
  }
}

double Atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
  if (y == 0) {
    if (std::signbit(x)) return std::copysign(kPiD, y);
    return y;  // ±0
  }
  if (x == 0) return std::copysign(kHalfPiD, y);
  // Infinity over infinity would be NaN, so the diagonals are answered directly.
  if (std::isinf(x) && std::isinf(y))
    return std::copysign(std::signbit(x) ? 3 * kPiD / 4 : kPiD / 4, y);
  const double angle = AtanPositive(std::fabs(y / x));
  // For y = 1, x = -1 the angle π/4 folds to 3π/4.
  const double folded = std::signbit(x) ? kPiD - angle : angle;
  return std::copysign(folded, y);
}

double Acos(double x) {
  // Written as a negation so that NaN, which fails both comparisons, is caught too.
  if (!(x >= -1.0 && x <= 1.0)) return std::numeric_limits<double>::quiet_NaN();
  // The root is the sine of the angle; the factored form keeps its accuracy near ±1, where 1 - x *
  // x would cancel.
  return Atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

double Hypot(double x, double y) {
  return std::sqrt(x * x + y * y);
}

// The cast selects the double overload; without it this would call itself.
float Sin(float x) {
  return static_cast<float>(Sin(static_cast<double>(x)));
}
float Cos(float x) {
  return static_cast<float>(Cos(static_cast<double>(x)));
}
float Atan2(float y, float x) {
  return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x)));
}
float Acos(float x) {
  return static_cast<float>(Acos(static_cast<double>(x)));
}

}  // namespace engine
