#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Asset.h"

namespace engine {

// Stable 32-bit hash of a parameter or state name (FNV-1a), for lookups without strings.
int32_t AnimatorHash(std::string_view name);

enum class ParameterType : int32_t { Float, Int, Bool, Trigger };

// "float", "int", "bool" or "trigger", as the data files write them.
inline const char* ParameterTypeName(ParameterType type) {
  switch (type) {
    case ParameterType::Float:
      return "float";
    case ParameterType::Int:
      return "int";
    case ParameterType::Bool:
      return "bool";
    case ParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

struct AnimatorParameter {
  std::string name;
  int32_t hash = 0;  // AnimatorHash(name)
  ParameterType type = ParameterType::Float;
  float defaultFloat = 0;
  int32_t defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode : int32_t {
  If,        // bool true, or trigger set
  IfNot,     // bool false
  Greater,   // float or int above the threshold
  Less,      // float or int below the threshold
  Equals,    // int equal to the threshold
  NotEqual,  // int not equal to the threshold
};

struct TransitionCondition {
  int32_t parameter = -1;  // index into AnimatorController::parameters
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

// A change of state. Every condition must hold; with an exit time the state must also have
// reached that normalised time (for exit times below 1 on a looping state: that point of the
// current loop, or later in it). Blending is a cut: `duration` is kept for the data's sake.
struct AnimatorTransition {
  int32_t destination = -1;  // state index in the layer
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalised
  float duration = 0;  // seconds; not blended
  float offset = 0;    // normalised start time in the destination
  // Any-state transitions only: may re-enter the state already playing.
  bool canTransitionToSelf = true;
};

// A state behaviour named by its registered type, with its field values from the data.
struct StateBehaviourEntry {
  std::string type;
  nlohmann::json fields;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // null: the state shows nothing and lasts one second
  std::string clipName;
  float speed = 1;
  int32_t speedParameter = -1;  // float parameter multiplying `speed`, or -1
  std::vector<AnimatorTransition> transitions;
  std::vector<StateBehaviourEntry> behaviours;
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1;
  int32_t defaultState = 0;
  std::vector<AnimatorState> states;
  // Checked before the current state's own transitions.
  std::vector<AnimatorTransition> anyStateTransitions;

  int32_t FindState(std::string_view stateName) const;
};

// Parameters, layers, states and transitions: what an Animator runs. Shared, read-only data
// once loaded (see AnimationLibrary); each Animator keeps its own parameter values and states.
class AnimatorController final : public Asset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  // Properties some clip animates but no playing state does go back to the values they had when
  // the animator bound (its rest pose). Off: they keep whatever they were last given.
  bool writeDefaults = true;

  int32_t FindParameter(std::string_view parameterName) const;
  int32_t FindParameter(int32_t hash) const;
  int32_t FindLayer(std::string_view layerName) const;
  // Every clip the states use, once each.
  std::vector<const AnimationClip*> Clips() const;
};

}  // namespace engine
