/*
 * Hashes names and finds states, parameters, layers and clips in a controller's lists by linear
 * search, giving the first match's index or -1.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

namespace engine {

int32_t AnimatorHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    // Going through unsigned char keeps bytes above 127 from being sign-extended, so the hash does
    // not depend on whether char is signed.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

int32_t AnimatorLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int32_t>(i);
  // "Layer.State", the full path.
  if (stateName.size() > name.size() + 1 && stateName.starts_with(name) &&
      stateName[name.size()] == '.') {
    // For layer "Base" and "Base.Run", the dot is at index 4 and the rest is "Run". Plain names
    // were tried first, so a state itself named "Base.Run" wins.
    const std::string_view rest = stateName.substr(name.size() + 1);
    for (size_t i = 0; i < states.size(); ++i)
      if (states[i].name == rest) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t AnimatorController::FindParameter(std::string_view parameterName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int32_t>(i);
  return -1;
}

int32_t AnimatorController::FindParameter(int32_t hash) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].hash == hash) return static_cast<int32_t>(i);
  return -1;
}

int32_t AnimatorController::FindLayer(std::string_view layerName) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == layerName) return static_cast<int32_t>(i);
  return -1;
}

// Clips come in order of first use. The pointers are borrowed from the states.
std::vector<const AnimationClip*> AnimatorController::Clips() const {
  std::vector<const AnimationClip*> clips;
  for (const AnimatorLayer& layer : layers)
    for (const AnimatorState& state : layer.states)
      if (state.clip && std::find(clips.begin(), clips.end(), state.clip.get()) == clips.end())
        clips.push_back(state.clip.get());
  return clips;
}

}  // namespace engine
