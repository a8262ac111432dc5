#pragma once

#include <limits>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// Smallest positive normal float; the absolute floor used by Approximately.
inline constexpr float kEpsilon = std::numeric_limits<float>::min();

constexpr float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
constexpr int Clamp(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}

constexpr float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
constexpr float Lerp(float a, float b, float t) {
  return LerpUnclamped(a, b, Clamp01(t));
}

// Where v sits between a and b, clamped to 0..1; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v) {
  return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

// 1 for zero and positive values, -1 for negative ones.
constexpr float Sign(float v) {
  return v >= 0.0f ? 1.0f : -1.0f;
}

// Steps current towards target by at most maxDelta, never overshooting.
float MoveTowards(float current, float target, float maxDelta);

// Wraps t into [0, length]; length must be positive.
float Repeat(float t, float length);
// Bounces t back and forth between 0 and length.
float PingPong(float t, float length);

// Shortest signed difference from a to b in degrees, in (-180, 180].
float DeltaAngle(float a, float b);
// Interpolates degrees along the shortest arc; t clamped to 0..1.
float LerpAngle(float a, float b, float t);

// Hermite ease between from and to; t clamped to 0..1.
float SmoothStep(float from, float to, float t);

// True when a and b differ by less than a millionth of the larger magnitude (or a tiny floor).
bool Approximately(float a, float b);

// Rounds to the nearest integer, ties to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
float RoundHalfEven(float v);

// Integer conversions saturate at the int range; NaN gives 0.
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);

}  // namespace engine
