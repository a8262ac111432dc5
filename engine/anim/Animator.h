#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationBinding.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Component.h"

namespace engine {

// Runs an animator controller on its object: parameters, one state machine per layer, the
// states' clips blended by layer weight onto the object and its children, the clips' events,
// and the states' behaviours.
//
// Evaluated once a frame in LateUpdate, by scaled time (unscaled with `unscaledTime`), so what
// any Update or routine did this frame (a trigger set, a Play) shows in this frame's pose. One
// evaluation, per layer in order: a pending Play (or, the first time, the default state) is
// entered; otherwise the state's time advances and the events it passes are collected; then the
// first transition whose conditions hold fires (any-state transitions first; the triggers it
// tests are cleared), at most one per layer; behaviours hear of it; the state's clip is sampled
// and blended over the layers below by the layer's weight. Then the pose is written and the
// collected events call their operations on this object (GameObject::SendMessage), each
// exactly once per pass of its time; layers of weight 0 give no events.
//
// The targets of the clips' tracks are found once, at the first evaluation (or Rebind), when the
// rest pose is taken too. Parameter names are compared without building strings, so setting
// them every frame costs no allocation.
class Animator final : public Component {
 public:
  // Name of the controller asset (AnimationLibrary); loaded on first need.
  std::string controllerName;
  // Multiplies every state's speed.
  float speed = 1;
  bool unscaledTime = false;
  // Off: when re-enabled, every layer starts again at its default state (parameters stay).
  bool keepStateOnDisable = false;

  void Fields(FieldVisitor& v) override;

  static int32_t StringToHash(std::string_view name) { return AnimatorHash(name); }

  // --- the controller
  // Null when no name is set or its asset failed to load.
  const AnimatorController* controller();
  void SetController(std::string_view name);
  // A controller made in code; controllerName becomes its name.
  void SetController(std::shared_ptr<AnimatorController> controller);
  // Resolves the clips' targets again (after children were added or renamed) and restarts every
  // layer at its default state. Parameters keep their values.
  void Rebind();

  // --- parameters. An unknown name, or one of another type, is warned about once per name.
  void SetFloat(std::string_view name, float value);
  void SetFloat(int32_t id, float value);
  float GetFloat(std::string_view name);
  float GetFloat(int32_t id);
  void SetInteger(std::string_view name, int value);
  void SetInteger(int32_t id, int value);
  int GetInteger(std::string_view name);
  int GetInteger(int32_t id);
  void SetBool(std::string_view name, bool value);
  void SetBool(int32_t id, bool value);
  bool GetBool(std::string_view name);
  bool GetBool(int32_t id);
  // A trigger stays set until a transition that tests it fires, or ResetTrigger.
  void SetTrigger(std::string_view name);
  void SetTrigger(int32_t id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int32_t id);
  bool IsTriggerSet(std::string_view name);
  int parameterCount();

  // --- states
  // Enters `stateName` at `normalizedTime` in this frame's evaluation (the state's own time
  // starts there; its entry events fire). `layer` -1: the first layer with such a state. "Layer.
  // State" names are accepted. An unknown state is warned about and changes nothing. Until the
  // evaluation, GetCurrentStateInfo still reports the state before.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
  // The state a layer plays (before the first evaluation: its default state, at time 0).
  AnimatorStateInfo GetCurrentStateInfo(int layer);

  // --- layers
  int layerCount();
  // -1 when there is no such layer.
  int GetLayerIndex(std::string_view layerName);
  std::string_view GetLayerName(int layer);
  float GetLayerWeight(int layer);
  // Clamped to 0..1.
  void SetLayerWeight(int layer, float weight);

  // One evaluation by `deltaSeconds` of animation time (before `speed`); LateUpdate calls it.
  void Evaluate(float deltaSeconds);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct ParameterValue {
    float f = 0;
    int32_t i = 0;
    bool b = false;
  };
  struct LayerState {
    int32_t state = -1;  // -1: not entered yet
    double time = 0;     // seconds into the state, unwrapped, at speed
    double previousNormalized = 0;
    float weight = 1;
    int32_t pendingState = -1;  // from Play
    float pendingNormalized = 0;
    // What the evaluation reads of the entered state each frame, kept at Enter.
    int32_t clip = -1;  // index in clips_, or -1
    double length = 1;  // StateLength
    WrapMode wrap = WrapMode::ClampForever;
    bool hasBehaviours = false;
  };
  // Loads the named controller when the name changed and sets up for it; not while evaluating
  // (the running controller stays until the evaluation is over). False without a controller.
  bool EnsureController();
  void Setup();
  void BindTargets();
  int32_t Parameter(std::string_view name, ParameterType type);
  int32_t Parameter(int32_t id, ParameterType type);
  int32_t CheckParameter(int32_t index, std::string_view name, ParameterType type);
  // Field `Field` of parameter `key` (a name or an id) when the controller has it with `type`;
  // null otherwise, warned about once. Every parameter accessor goes through it.
  template <auto Field, class Key>
  auto* ParameterField(Key key, ParameterType type);
  // True the first time `key` of this kind is seen; warnings are given once per key.
  bool FirstWarning(char kind, std::string_view key);
  std::string Owner() const;
  bool CheckLayer(int layer);

  void EvaluateLayer(size_t layer, float deltaSeconds);
  void Enter(size_t layer, int32_t state, float normalizedTime);
  const AnimatorTransition* FindTransition(size_t layer);
  bool ConditionsHold(const AnimatorTransition& t, size_t layer) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  AnimatorStateInfo Info(size_t layer) const;
  double StateLength(size_t layer, int32_t state) const;
  float StateSpeed(size_t layer, int32_t state) const;
  WrapMode StateWrap(size_t layer, int32_t state) const;
  template <void (StateBehaviour::*Hook)(Animator&, const AnimatorStateInfo&, int)>
  void Tell(size_t layer);

  std::shared_ptr<AnimatorController> controller_;  // wanted
  std::shared_ptr<AnimatorController> running_;     // set up: the state below belongs to it
  std::string loadedName_;                          // controllerName last loaded (or tried)
  std::vector<ParameterValue> parameters_;
  std::vector<LayerState> layers_;
  // Behaviour instances per state, indexed by stateOffset_[layer] + state.
  std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours_;
  std::vector<size_t> stateOffset_;
  // Index of each state's clip in clips_, or -1.
  std::vector<int32_t> stateClip_;
  std::vector<const AnimationClip*> clips_;
  AnimationBinding binding_;
  std::vector<const AnimationEvent*> events_;  // collected during an evaluation, capacity kept
  std::vector<std::string> warned_;
  bool evaluating_ = false;
  bool restartOnEnable_ = false;
  bool rebindAfterEvaluation_ = false;
};

}  // namespace engine
