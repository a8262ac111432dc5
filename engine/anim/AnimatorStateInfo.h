#pragma once

#include <string_view>

namespace engine {

// What a layer is playing, as Animator::GetCurrentStateInfo and state behaviours see it. The
// names point into the animator's controller: valid while it keeps that controller.
struct AnimatorStateInfo {
  std::string_view name;  // the state's name; "" when there is none
  std::string_view layerName;
  // Whole part: passes completed; fraction: progress through the current pass. Keeps growing
  // past 1 on a clip that does not loop while the state holds its last pose.
  float normalizedTime = 0;
  float length = 0;  // seconds of one pass at speed 1
  float speed = 1;   // the state's speed with its multiplier parameter applied
  bool loop = false;

  // True for the state's name or its full path "Layer.State".
  bool IsName(std::string_view n) const {
    if (n == name) return true;
    return n.size() == layerName.size() + 1 + name.size() && n.starts_with(layerName) &&
           n[layerName.size()] == '.' && n.ends_with(name);
  }
};

}  // namespace engine
