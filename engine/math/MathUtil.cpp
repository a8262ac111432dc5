/*
 * Supplies scalar helpers for wrapping, angles, easing and rounding. PingPong and DeltaAngle build
 * on Repeat, LerpAngle builds on DeltaAngle, and the integer conversions share one saturating
 * cast.
 */
#include "engine/math/MathUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {

int SaturatingToInt(float v) {
  if (std::isnan(v)) return 0;
  // The bound is 2^31 because INT_MAX has no exact float; casting an out-of-range float is
  // undefined behaviour.
  if (v >= 2147483648.0f) return INT_MAX;
  if (v < -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
  // floor makes negatives wrap upwards: -1 with length 3 gives 2. The clamp absorbs rounding
  // error.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float DeltaAngle(float a, float b) {
  float d = Repeat(b - a, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

float RoundHalfEven(float v) {
  // Not nearbyint: that follows the current rounding mode, which other code may change.
  float r = std::round(v);  // ties away from zero
  // For 2.5, half is 1.25, which rounds to 1 and doubles to 2.
  if (std::fabs(v - std::trunc(v)) == 0.5f) r = 2.0f * std::round(v * 0.5f);
  return r;
}

int RoundToInt(float v) {
  return SaturatingToInt(RoundHalfEven(v));
}
int FloorToInt(float v) {
  return SaturatingToInt(std::floor(v));
}
int CeilToInt(float v) {
  return SaturatingToInt(std::ceil(v));
}

}  // namespace engine
