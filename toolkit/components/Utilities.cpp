/*
 * Stateless helpers that share no data, so calls need no order. Creation goes through one path
 * that clones and places an object, with the active state applied afterwards. The text cleaners
 * check their input without converting it: they return it unchanged or log it and return "0". The
 * rest is plain arithmetic on the arguments.
 */
#include "toolkit/components/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Trig.h"

engine::GameObject& Utilities::CreateInstance(const engine::GameObject& original,
                                              engine::Transform& parent, bool isActive) {
  engine::GameObject& copy = CreateObject(original, parent);
  copy.SetActive(isActive);
  return copy;
}

engine::GameObject& Utilities::CreateObject(const engine::GameObject& original,
                                            engine::Transform& parent) {
  engine::GameObject& copy = original.engine().Instantiate(original, &parent);
  // Only the position is reset; rotation and scale stay as the instantiation left them.
  copy.transform().SetLocalPosition({0, 0, 0});
  return copy;
}

bool Utilities::DoesLayerMaskContainLayer(int mask, int layer) {
  // Masking keeps the shift count within 0..31, since a larger shift is undefined; layer 33
  // therefore tests bit 1.
  const uint32_t bit = 1u << (static_cast<uint32_t>(layer) & 31u);
  return (static_cast<uint32_t>(mask) & bit) != 0;
}

float Utilities::ClockwiseAngleOf3Points(engine::Vec2 A, engine::Vec2 B, engine::Vec2 C) {
  const engine::Vec2 u{A.x - B.x, A.y - B.y};
  const engine::Vec2 v{C.x - B.x, C.y - B.y};
  float angle = 0;
  const float lengths = std::sqrt((u.x * u.x + u.y * u.y) * (v.x * v.x + v.y * v.y));
  // When a point coincides with B there is no angle to measure and the division is skipped,
  // leaving 0.
  if (lengths >= 1e-15f) {
    float cosine = (u.x * v.x + u.y * v.y) / lengths;
    // Rounding can push the quotient just past ±1, outside the domain of the arc cosine.
    cosine = cosine < -1 ? -1 : (cosine > 1 ? 1 : cosine);
    angle = engine::Acos(cosine) * 57.29578f;
  }
  // A positive cross product means C lies counterclockwise of A (y up), so the clockwise turn is
  // the rest of the circle: A (1, 0), B (0, 0), C (0, 1) gives 360 - 90 = 270.
  const float sign = u.x * v.y - u.y * v.x >= 0 ? 1.0f : -1.0f;
  if (sign * angle > 0) return 360 - angle;
  return -(sign * angle);
}

float Utilities::FloorAccToGridUnitSize(float val, float gridUnitSize) {
  const float f = std::floor(val);
  // The formula holds for any finite, non-zero step (a negative one too); a zero or non-finite
  // step would give infinity or NaN.
  if (gridUnitSize == 0 || !std::isfinite(gridUnitSize)) return f;
  // For -1.3 and a step of 0.5, f is -2, the rest 0.7 holds one whole step, and the result is
  // -1.5.
  return f + std::trunc((val - f) / gridUnitSize) * gridUnitSize;
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// The rules are the patterns "^-?[0-9]*(?:\.[0-9]*)?$" and "([-+]?[0-9]+)", scanned by hand:
// std::regex recurses once a character and overflows the stack on long input.
std::string Utilities::CleanStringForFloat(const std::string& input) {
  size_t i = 0;
  if (i < input.size() && input[i] == '-') ++i;
  while (i < input.size() && IsDigit(input[i])) ++i;
  if (i < input.size() && input[i] == '.') {
    ++i;
    while (i < input.size() && IsDigit(input[i])) ++i;
  }
  // The scan reaches the end only if every character fitted; "1.2.3" stops at the second dot.
  if (i == input.size()) return input;
  engine::Log::Info("Error, Bad Float: " + input);
  return "0";
}

std::string Utilities::CleanStringForInt(const std::string& input) {
  // The sign is optional, so the pattern is found wherever a digit is.
  if (std::any_of(input.begin(), input.end(), IsDigit)) return input;
  engine::Log::Info("Error, Bad Int: " + input);
  return "0";
}

std::string Utilities::ConvertSecondsToTimeFormat(int totalSeconds) {
  const int days = totalSeconds / 86400;
  const int rest = totalSeconds % 86400;
  const int hours = rest / 3600;
  const int rest2 = rest % 3600;
  const int minutes = rest2 / 60;
  const int seconds = rest2 % 60;
  // Only the two largest units are shown, so 3725 gives "1H 2M" and drops 5 seconds.
  if (totalSeconds >= 86400) return std::to_string(days) + "D " + std::to_string(hours) + "H";
  if (hours >= 1) return std::to_string(hours) + "H " + std::to_string(minutes) + "M";
  if (minutes >= 1) return std::to_string(minutes) + "M " + std::to_string(seconds) + "S";
  return std::to_string(seconds) + "S";
}
