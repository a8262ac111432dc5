#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

// A clip or controller whose data does not say what it must; the text names the place in the
// data ("tracks[2].property: ...").
class AnimationFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The data formats of clips (<Name>.clip.json) and controllers (<Name>.controller.json).
//
// A clip:
//   { "length": 1.0, "loop": true,
//     "tracks": [
//       { "path": "Model", "property": "position.y", "keys": [[0, 0], [0.5, 1.2], [1, 0]],
//         "interpolation": "linear" },            // or "smooth", "step"
//       { "property": "rotation.z", "keys": [{ "time": 0, "value": 0, "inTangent": 0,
//                                              "outTangent": 90 }, [1, 90]] },
//       { "path": "Body", "property": "color.a", "keys": [[0, 1], [1, 0]] },
//       { "path": "Dizzy", "property": "active", "keys": [[0, true], [0.5, false]] },
//       { "path": "Body", "property": "picture", "keys": [[0, "three"], [1, "two"]] } ],
//     "events": [ { "time": 1.0, "function": "OnCountDownEndEvent", "argument": 3 } ] }
// Properties: position.x|y|z, rotation.x|y|z (Euler degrees), scale.x|y|z, color.r|g|b|a,
// active, visible, picture. "length" defaults to the last key or event time.
//
// A controller:
//   { "writeDefaults": true,
//     "parameters": [ { "name": "Speed", "type": "float", "default": 0 },
//                     { "name": "Hit", "type": "trigger" } ],        // or "int", "bool"
//     "layers": [ { "name": "Base Layer", "weight": 1, "defaultState": "Idle",
//       "states": [
//         { "name": "Idle", "clip": "FingerIdle", "speed": 1, "speedParameter": "Speed",
//           "behaviours": [ { "type": "SwapState", "fields": { "swapLength": 0.25 } } ],
//           "transitions": [ { "to": "Run", "exitTime": 0.9, "offset": 0,
//             "conditions": [ { "parameter": "Speed", "mode": "greater", "threshold": 0.1 } ] } ] }
//             ],
//       "anyState": [ { "to": "Hit", "conditions": [ { "parameter": "Hit" } ] } ] } ] }
// Condition modes: if (bool or trigger; the default for them), ifNot (bool), greater, less
// (float or int), equals, notEqual (int).
class AnimationJson {
 public:
  using ClipSource = std::function<std::shared_ptr<AnimationClip>(const std::string& name)>;

  static std::shared_ptr<AnimationClip> ReadClip(const nlohmann::json& data, std::string name);
  // Clips named by states come from `clips`; one it cannot give is warned about and leaves its
  // state without motion.
  static std::shared_ptr<AnimatorController> ReadController(const nlohmann::json& data,
                                                            std::string name,
                                                            const ClipSource& clips);
};

}  // namespace engine
