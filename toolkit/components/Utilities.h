#pragma once

#include <string>

#include "engine/math/Vec2.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Object creation helpers, a layer-mask test, an angle, a grid floor, input cleaning and a
// duration text.
class Utilities {
 public:
  // A copy of `original` under `parent` (its rotation and scale taken relative to the parent),
  // active as asked, at local position (0, 0, 0).
  static engine::GameObject& CreateInstance(const engine::GameObject& original,
                                            engine::Transform& parent, bool isActive);
  // The same, its active state left as copied.
  static engine::GameObject& CreateObject(const engine::GameObject& original,
                                          engine::Transform& parent);
  // Whether bit (layer AND 31) is set in `mask`.
  static bool DoesLayerMaskContainLayer(int mask, int layer);
  // Degrees from B→A clockwise to B→C, in 0 … 360.
  static float ClockwiseAngleOf3Points(engine::Vec2 A, engine::Vec2 B, engine::Vec2 C);
  // floor(val) plus the whole grid units of the rest. A grid size that is not positive (no
  // grid) gives floor(val).
  static float FloorAccToGridUnitSize(float val, float gridUnitSize);
  // `input` when it reads as a plain decimal ("-.5", "12.", ""), else "0" with a log line.
  static std::string CleanStringForFloat(const std::string& input);
  // `input` when it holds a whole number anywhere ("ab3"), else "0" with a log line.
  static std::string CleanStringForInt(const std::string& input);
  // "1D 1H", "1H 2M", "2M 5S" or "42S".
  static std::string ConvertSecondsToTimeFormat(int totalSeconds);
};
