/*
 * Runs one state machine per controller layer and poses objects from the clips of the current
 * states. LateUpdate passes the frame's time to Evaluate, which advances the layers in order,
 * takes at most one transition in each, blends their clips into one pose, applies it, and last
 * sends the animation events gathered on the way. Parameter, layer and state calls first go
 * through EnsureController, so a changed controllerName takes effect at the next such call. Play
 * only leaves a request for the next evaluation. While evaluating_ is set, controller changes and
 * rebinding wait, so the tables stay in place under the behaviours and event receivers being
 * called.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"
#include "engine/core/Result.h"

namespace engine {

namespace {

// A clip with no length still needs a length to measure normalised time by.
constexpr double kShortestLength = 1e-3;
// A state without a clip lasts this long, so exit times on it still mean something.
constexpr double kEmptyStateLength = 1.0;

// Refuses a controller made in code that cannot run, saying why; files are checked when read.
Result<> CheckRunnable(const AnimatorController& c) {
  // Later code uses these indexes without range checks, so they are all tested here. With 3 states
  // a destination of 0 to 2 passes, while -1 and 3 are broken.
  const auto badTransition = [&](const AnimatorTransition& t, const AnimatorLayer& layer) {
    if (t.destination < 0 || static_cast<size_t>(t.destination) >= layer.states.size()) return true;
    for (const TransitionCondition& cond : t.conditions)
      if (cond.parameter < 0 || static_cast<size_t>(cond.parameter) >= c.parameters.size())
        return true;
    return false;
  };
  for (const AnimatorLayer& layer : c.layers) {
    if (layer.states.empty()) return Failure("layer '" + layer.name + "' has no states");
    if (layer.defaultState < 0 || static_cast<size_t>(layer.defaultState) >= layer.states.size())
      return Failure("layer '" + layer.name + "' has no such default state");
    for (const AnimatorTransition& t : layer.anyStateTransitions)
      if (badTransition(t, layer))
        return Failure("a transition in layer '" + layer.name + "' is broken");
    for (const AnimatorState& s : layer.states) {
      // A negative index means the state has no speed parameter, so only the upper end is tested.
      if (s.speedParameter >= 0 && static_cast<size_t>(s.speedParameter) >= c.parameters.size())
        return Failure("state '" + s.name + "' has no such speed parameter");
      for (const AnimatorTransition& t : s.transitions)
        if (badTransition(t, layer))
          return Failure("a transition of state '" + s.name + "' is broken");
    }
  }
  return {};
}

}  // namespace

void Animator::Fields(FieldVisitor& v) {
  v("controller", controllerName);
  v("speed", speed);
  v("unscaledTime", unscaledTime);
  v("keepStateOnDisable", keepStateOnDisable);
}

std::string Animator::Owner() const {
  return "Animator on '" + gameObject().name + "'";
}

// Each warning is stored as its kind letter followed by the key. A parameter "Run" is kept as
// "pRun" and a state "Run" as "sRun", so each gets its own single warning.
bool Animator::FirstWarning(char kind, std::string_view key) {
  for (const std::string& w : warned_)
    if (w.front() == kind && std::string_view(w).substr(1) == key) return false;
  warned_.push_back(kind + std::string(key));
  return true;
}

// ---------------------------------------------------------------- controller

bool Animator::EnsureController() {
  // A behaviour or event receiver may ask for another controller in the middle of an evaluation.
  // Setup would then clear the tables being walked, so the running controller stays until the
  // first call after the evaluation.
  if (evaluating_) return running_ != nullptr;
  if (controllerName != loadedName_) {
    // Noted before the load, so a name that fails to load is not looked up again until the name
    // changes.
    loadedName_ = controllerName;
    controller_ = controllerName.empty()
                      ? nullptr
                      : AnimationLibrary::Of(engine()).LoadController(controllerName);
  }
  // The pointers also differ when controller_ has become null; Setup then just empties the tables.
  if (controller_ != running_) Setup();
  return running_ != nullptr;
}

const AnimatorController* Animator::controller() {
  EnsureController();
  return running_.get();
}

// Naming the controller that is already loaded changes nothing: parameters keep their values and
// layers their states.
void Animator::SetController(std::string_view name) {
  controllerName = std::string(name);
  EnsureController();
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controllerName = controller ? controller->name : std::string();
  // Marks the name as loaded, so EnsureController does not replace the given controller with the
  // library's one of the same name.
  loadedName_ = controllerName;
  controller_ = std::move(controller);
  EnsureController();
}

// Rebuilds all that is derived from the controller. Parameter values, layer weights and pending
// plays of the previous one are lost. Targets are only unbound here; the next Evaluate binds them.
void Animator::Setup() {
  running_ = controller_;
  parameters_.clear();
  layers_.clear();
  behaviours_.clear();
  stateOffset_.clear();
  stateClip_.clear();
  clips_.clear();
  binding_.Clear();
  events_.clear();
  if (!running_) return;
  const AnimatorController& c = *running_;
  if (const Result<> runnable = CheckRunnable(c); !runnable) {
    Log::Warning(Owner() + ": controller '" + c.name + "' cannot run: " + runnable.error() + ".");
    running_ = nullptr;
    // Clearing both pointers makes them equal, so EnsureController does not repeat Setup and its
    // warning on every call.
    controller_ = nullptr;
    return;
  }

  for (const AnimatorParameter& p : c.parameters) {
    ParameterValue value;
    value.f = p.defaultFloat;
    value.i = p.defaultInt;
    // A trigger starts down whatever its defaultBool says; only a Bool takes that default.
    value.b = p.type == ParameterType::Bool && p.defaultBool;
    parameters_.push_back(value);
  }

  clips_ = c.Clips();
  for (const AnimatorLayer& layer : c.layers) {
    LayerState state;
    state.weight = layer.defaultWeight;
    layers_.push_back(state);
    // The per-state tables are flat, with the states of all layers one after another. For layers
    // of 3 and 2 states the offsets are 0 and 3, so state 1 of layer 1 is at slot 4.
    stateOffset_.push_back(stateClip_.size());
    for (const AnimatorState& s : layer.states) {
      const auto it = std::find(clips_.begin(), clips_.end(), s.clip.get());
      // States sharing a clip get the same index into clips_, the one the binding uses too; -1
      // marks a state without a clip.
      stateClip_.push_back(s.clip && it != clips_.end() ? static_cast<int32_t>(it - clips_.begin())
                                                        : -1);
      std::vector<std::unique_ptr<StateBehaviour>> made;
      for (const StateBehaviourEntry& entry : s.behaviours) {
        std::unique_ptr<StateBehaviour> behaviour =
            StateBehaviourRegistry::Create(engine(), entry.type);
        if (!behaviour) {
          Log::Warning(Owner() + ": controller '" + c.name + "', state '" + s.name +
                       "' names the state behaviour '" + entry.type +
                       "', which is not registered; it is left out.");
          continue;
        }
        // Problems with fields are only reported: the behaviour is still kept and runs.
        JsonFieldReader reader(entry.fields);
        behaviour->Fields(reader);
        for (const std::string& problem : reader.problems())
          Log::Warning(Owner() + ": controller '" + c.name + "', state '" + s.name +
                       "', behaviour '" + entry.type + "': " + problem);
        made.push_back(std::move(behaviour));
      }
      // Pushed even when empty, since behaviours_ and stateClip_ share the same slots.
      behaviours_.push_back(std::move(made));
    }
  }
}

void Animator::BindTargets() {
  binding_.Bind(gameObject(), clips_, Owner());
}

void Animator::Rebind() {
  // Targets must not be bound anew while a pose is being built or events are being sent, so
  // Evaluate calls this again at its end.
  if (evaluating_) {
    rebindAfterEvaluation_ = true;
    return;
  }
  if (!EnsureController()) return;
  BindTargets();
  // With no current state, the next evaluation enters the pending state, or else the default one.
  // The states dropped here get no OnStateExit, because Enter tells only a current state.
  // Parameters and weights stay.
  for (LayerState& layer : layers_) layer.state = -1;
}

// ---------------------------------------------------------------- lifecycle

void Animator::Awake() {
  EnsureController();
}

void Animator::OnEnable() {
  if (!restartOnEnable_) return;
  restartOnEnable_ = false;
  // A pending Play still wins over the default state.
  for (LayerState& layer : layers_) layer.state = -1;
}

void Animator::OnDisable() {
  // The reset itself waits for OnEnable, so a disabled animator still reports the state it stopped
  // in.
  restartOnEnable_ = !keepStateOnDisable;
}

void Animator::LateUpdate() {
  const FrameTime& time = engine().time();
  Evaluate(unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

// ---------------------------------------------------------------- parameters

int32_t Animator::CheckParameter(int32_t index, std::string_view name, ParameterType type) {
  // Needs a running controller. A missing and a mistyped parameter share the kind 'p', so one name
  // is warned about once in all.
  if (index < 0) {
    if (FirstWarning('p', name))
      Log::Warning(Owner() + ": controller '" + running_->name + "' has no parameter '" +
                   std::string(name) + "'.");
    return -1;
  }
  const ParameterType actual = running_->parameters[static_cast<size_t>(index)].type;
  if (actual != type) {
    if (FirstWarning('p', name))
      Log::Warning(Owner() + ": parameter '" + std::string(name) + "' is a " +
                   ParameterTypeName(actual) + ", not a " + ParameterTypeName(type) + ".");
    return -1;
  }
  return index;
}

int32_t Animator::Parameter(std::string_view name, ParameterType type) {
  if (!EnsureController()) {
    if (FirstWarning('c', "")) Log::Warning(Owner() + " has no controller; parameters do nothing.");
    return -1;
  }
  return CheckParameter(running_->FindParameter(name), name, type);
}

int32_t Animator::Parameter(int32_t id, ParameterType type) {
  if (!EnsureController()) {
    if (FirstWarning('c', "")) Log::Warning(Owner() + " has no controller; parameters do nothing.");
    return -1;
  }
  const int32_t index = running_->FindParameter(id);
  // The name is used here, not the id, so that calls by name and by id share one warning.
  if (index >= 0)
    return CheckParameter(index, running_->parameters[static_cast<size_t>(index)].name, type);
  // An unknown id has no name to report, so 42 is shown and remembered as "#42".
  std::string key = "#";
  key += std::to_string(id);
  return CheckParameter(index, key, type);
}

// Gives a pointer to one member of the parameter's value, or null when the name, id or type does
// not fit. The pointer goes into parameters_, which Setup rebuilds, so it is used at once and not
// kept.
template <auto Field, class Key>
auto* Animator::ParameterField(Key key, ParameterType type) {
  using Value = std::remove_reference_t<decltype(std::declval<ParameterValue&>().*Field)>;
  const int32_t i = Parameter(key, type);
  return i >= 0 ? &(parameters_[static_cast<size_t>(i)].*Field) : static_cast<Value*>(nullptr);
}

// A missing or mistyped parameter reads as zero (false) and ignores writes.
void Animator::SetFloat(std::string_view name, float value) {
  if (auto* f = ParameterField<&ParameterValue::f>(name, ParameterType::Float)) *f = value;
}
void Animator::SetFloat(int32_t id, float value) {
  if (auto* f = ParameterField<&ParameterValue::f>(id, ParameterType::Float)) *f = value;
}
float Animator::GetFloat(std::string_view name) {
  const auto* f = ParameterField<&ParameterValue::f>(name, ParameterType::Float);
  return f ? *f : 0.0f;
}
float Animator::GetFloat(int32_t id) {
  const auto* f = ParameterField<&ParameterValue::f>(id, ParameterType::Float);
  return f ? *f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (auto* i = ParameterField<&ParameterValue::i>(name, ParameterType::Int)) *i = value;
}
void Animator::SetInteger(int32_t id, int value) {
  if (auto* i = ParameterField<&ParameterValue::i>(id, ParameterType::Int)) *i = value;
}
int Animator::GetInteger(std::string_view name) {
  const auto* i = ParameterField<&ParameterValue::i>(name, ParameterType::Int);
  return i ? *i : 0;
}
int Animator::GetInteger(int32_t id) {
  const auto* i = ParameterField<&ParameterValue::i>(id, ParameterType::Int);
  return i ? *i : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (auto* b = ParameterField<&ParameterValue::b>(name, ParameterType::Bool)) *b = value;
}
void Animator::SetBool(int32_t id, bool value) {
  if (auto* b = ParameterField<&ParameterValue::b>(id, ParameterType::Bool)) *b = value;
}
bool Animator::GetBool(std::string_view name) {
  const auto* b = ParameterField<&ParameterValue::b>(name, ParameterType::Bool);
  return b && *b;
}
bool Animator::GetBool(int32_t id) {
  const auto* b = ParameterField<&ParameterValue::b>(id, ParameterType::Bool);
  return b && *b;
}

// The trigger stays up over any number of evaluations until a transition with a condition on it is
// taken or ResetTrigger is called. Setting it twice before that counts once.
void Animator::SetTrigger(std::string_view name) {
  if (auto* b = ParameterField<&ParameterValue::b>(name, ParameterType::Trigger)) *b = true;
}
void Animator::SetTrigger(int32_t id) {
  if (auto* b = ParameterField<&ParameterValue::b>(id, ParameterType::Trigger)) *b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (auto* b = ParameterField<&ParameterValue::b>(name, ParameterType::Trigger)) *b = false;
}
void Animator::ResetTrigger(int32_t id) {
  if (auto* b = ParameterField<&ParameterValue::b>(id, ParameterType::Trigger)) *b = false;
}
bool Animator::IsTriggerSet(std::string_view name) {
  const auto* b = ParameterField<&ParameterValue::b>(name, ParameterType::Trigger);
  return b && *b;
}

int Animator::parameterCount() {
  return EnsureController() ? static_cast<int>(parameters_.size()) : 0;
}

// ---------------------------------------------------------------- states and layers

bool Animator::CheckLayer(int layer) {
  // Callers rely on true meaning both that a controller runs and that the index is within layers_.
  if (!EnsureController()) return false;
  if (layer >= 0 && static_cast<size_t>(layer) < layers_.size()) return true;
  std::string key = "layer ";
  key += std::to_string(layer);
  if (FirstWarning('l', key))
    Log::Error(Owner() + ": there is no " + key + " (the controller has " +
               std::to_string(layers_.size()) + ").");
  return false;
}

// Records the request and returns; EvaluateLayer enters the state later, so GetCurrentStateInfo
// still shows the old one until then. A second Play on the same layer before that replaces the
// first.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  if (!EnsureController()) {
    if (FirstWarning('c', "")) Log::Warning(Owner() + " has no controller; Play does nothing.");
    return;
  }
  // A negative layer searches all layers and takes the first one that has a state of this name.
  const size_t first = layer >= 0 ? static_cast<size_t>(layer) : 0;
  const size_t last = layer >= 0 ? first + 1 : layers_.size();
  if (layer >= 0 && !CheckLayer(layer)) return;
  for (size_t i = first; i < last; ++i) {
    const int32_t state = running_->layers[i].FindState(stateName);
    if (state < 0) continue;
    layers_[i].pendingState = state;
    layers_[i].pendingNormalized = normalizedTime;
    return;
  }
  if (FirstWarning('s', stateName)) {
    std::string where;
    if (layer >= 0) {
      where = " in layer ";
      where += std::to_string(layer);
    }
    Log::Warning(Owner() + ": no state '" + std::string(stateName) + "' to play" + where + ".");
  }
}

int Animator::layerCount() {
  return EnsureController() ? static_cast<int>(layers_.size()) : 0;
}

int Animator::GetLayerIndex(std::string_view layerName) {
  return EnsureController() ? running_->FindLayer(layerName) : -1;
}

std::string_view Animator::GetLayerName(int layer) {
  return CheckLayer(layer) ? std::string_view(running_->layers[static_cast<size_t>(layer)].name)
                           : std::string_view();
}

float Animator::GetLayerWeight(int layer) {
  return CheckLayer(layer) ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (CheckLayer(layer)) layers_[static_cast<size_t>(layer)].weight = Clamp01(weight);
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) {
  if (!CheckLayer(layer)) return {};
  return Info(static_cast<size_t>(layer));
}

// The result is at least kShortestLength, so times can be divided by it.
double Animator::StateLength(size_t layer, int32_t state) const {
  const int32_t clip = stateClip_[stateOffset_[layer] + static_cast<size_t>(state)];
  if (clip < 0) return kEmptyStateLength;
  return std::max(static_cast<double>(clips_[static_cast<size_t>(clip)]->length), kShortestLength);
}

float Animator::StateSpeed(size_t layer, int32_t state) const {
  const AnimatorState& s = running_->layers[layer].states[static_cast<size_t>(state)];
  const float multiplier =
      s.speedParameter >= 0 ? parameters_[static_cast<size_t>(s.speedParameter)].f : 1.0f;
  // The animator's own speed is not included; EvaluateLayer multiplies it in.
  return s.speed * multiplier;
}

WrapMode Animator::StateWrap(size_t layer, int32_t state) const {
  const int32_t clip = stateClip_[stateOffset_[layer] + static_cast<size_t>(state)];
  // Animator states never stop: a clip that does not loop holds its last pose.
  if (clip < 0) return WrapMode::ClampForever;
  return clips_[static_cast<size_t>(clip)]->loop ? WrapMode::Loop : WrapMode::ClampForever;
}

AnimatorStateInfo Animator::Info(size_t layer) const {
  const AnimatorLayer& def = running_->layers[layer];
  const LayerState& l = layers_[layer];
  // Before the first evaluation, or after a reset, no state is current, so the default state is
  // reported at time 0.
  const int32_t state = l.state >= 0 ? l.state : def.defaultState;
  const AnimatorState& s = def.states[static_cast<size_t>(state)];
  AnimatorStateInfo info;
  info.name = s.name;
  info.layerName = def.name;
  // Whole loops are kept in the number: 5 seconds into a looping clip of 2 seconds gives 2.5.
  info.normalizedTime = l.state >= 0 ? static_cast<float>(l.time / StateLength(layer, state)) : 0;
  // This is the clip's own length, which can be below the minimum that normalizedTime is measured
  // by.
  info.length = s.clip ? s.clip->length : static_cast<float>(kEmptyStateLength);
  info.speed = StateSpeed(layer, state);
  info.loop = StateWrap(layer, state) == WrapMode::Loop;
  return info;
}

// Calls one hook on the behaviours of the layer's current state, in the controller's order. The
// list and the state cannot change under the loop: Play only queues, and a controller change waits
// for the evaluation to end.
template <void (StateBehaviour::*Hook)(Animator&, const AnimatorStateInfo&, int)>
void Animator::Tell(size_t layer) {
  const LayerState& l = layers_[layer];
  if (l.state < 0) return;
  auto& list = behaviours_[stateOffset_[layer] + static_cast<size_t>(l.state)];
  if (list.empty()) return;
  // Taken once, so the behaviours of the state all get the same values.
  const AnimatorStateInfo info = Info(layer);
  const int index = static_cast<int>(layer);
  for (auto& behaviour : list) {
    StateBehaviour* b = behaviour.get();
    engine().Guarded(this, "a state behaviour", [&] { (b->*Hook)(*this, info, index); });
  }
}

// ---------------------------------------------------------------- evaluation

void Animator::Enter(size_t layer, int32_t state, float normalizedTime) {
  LayerState& l = layers_[layer];
  // Must come before l.state changes, since Tell picks the behaviours and the info from the
  // current state.
  if (l.state >= 0) Tell<&StateBehaviour::OnStateExit>(layer);
  l.state = state;
  const size_t slot = stateOffset_[layer] + static_cast<size_t>(state);
  // Clip, length, wrap and hasBehaviours are copied into the layer, so the evaluation need not
  // look them up each frame. They are valid for this state only and must be set together with it.
  l.clip = stateClip_[slot];
  l.length = StateLength(layer, state);
  l.wrap = StateWrap(layer, state);
  l.hasBehaviours = !behaviours_[slot].empty();
  l.time = static_cast<double>(normalizedTime) * l.length;
  // No time has passed in this state yet, so an exit time cannot count as jumped over on entry.
  l.previousNormalized = normalizedTime;
  if (l.clip >= 0 && l.weight > 0)
    clips_[static_cast<size_t>(l.clip)]->ForEachEventPassed(
        l.time, l.time, true, l.wrap, [this](const AnimationEvent& e) { events_.push_back(&e); });
  // Comes last, so the hook sees the new state with its start time.
  Tell<&StateBehaviour::OnStateEnter>(layer);
}

// True when the exit time, if there is one, is reached and all conditions hold. A transition with
// neither holds at once.
bool Animator::ConditionsHold(const AnimatorTransition& t, size_t layer) const {
  if (t.hasExitTime) {
    const LayerState& l = layers_[layer];
    const double n = l.time / l.length;
    const double e = t.exitTime;
    bool reached;
    // An exit time of 1 or more counts total time, so 2.5 means two and a half loops. Below 1 it
    // recurs in each loop of a looping state. With 0.9, going from 0.85 to 1.05 leaves a fraction
    // of only 0.05, but floor(1.05 - 0.9) is 0 and floor(0.85 - 0.9) is -1, so the point was
    // passed.
    if (e >= 1 || l.wrap != WrapMode::Loop) {
      reached = n >= e;
    } else {
      // The exit point of this loop is reached, or this evaluation jumped over one.
      reached = n - std::floor(n) >= e || std::floor(n - e) > std::floor(l.previousNormalized - e);
    }
    if (!reached) return false;
  }
  for (const TransitionCondition& c : t.conditions) {
    const ParameterValue& p = parameters_[static_cast<size_t>(c.parameter)];
    // Bools and triggers share the member b, so a raised trigger satisfies If just as a true bool
    // does.
    if (c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot) {
      if (p.b != (c.mode == ConditionMode::If)) return false;
      continue;
    }
    const bool isFloat =
        running_->parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Float;
    const float value = isFloat ? p.f : static_cast<float>(p.i);
    bool holds = false;
    switch (c.mode) {
      case ConditionMode::Greater:
        holds = value > c.threshold;
        break;
      case ConditionMode::Less:
        holds = value < c.threshold;
        break;
      case ConditionMode::Equals:
        holds = value == c.threshold;
        break;
      case ConditionMode::NotEqual:
        holds = value != c.threshold;
        break;
      // The If modes are handled above; any other value leaves holds false and blocks the
      // transition.
      default:
        break;
    }
    if (!holds) return false;
  }
  return true;
}

// Transitions from any state come before the state's own, and within each list the first that
// holds wins, so their order in the controller is their priority. The layer must have a current
// state.
const AnimatorTransition* Animator::FindTransition(size_t layer) {
  const AnimatorLayer& def = running_->layers[layer];
  const int32_t current = layers_[layer].state;
  for (const AnimatorTransition& t : def.anyStateTransitions) {
    // Without this, a condition that stays true would restart the destination state on each
    // evaluation.
    if (!t.canTransitionToSelf && t.destination == current) continue;
    if (ConditionsHold(t, layer)) return &t;
  }
  for (const AnimatorTransition& t : def.states[static_cast<size_t>(current)].transitions)
    if (ConditionsHold(t, layer)) return &t;
  return nullptr;
}

// Lowers only the triggers this transition tests. Layers run in order, so a trigger spent in layer
// 0 is already down when layer 1 looks at it.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const TransitionCondition& c : t.conditions)
    if (running_->parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
      parameters_[static_cast<size_t>(c.parameter)].b = false;
}

void Animator::EvaluateLayer(size_t layer, float deltaSeconds) {
  LayerState& l = layers_[layer];
  bool entered = false;
  if (l.pendingState >= 0) {
    const int32_t state = l.pendingState;
    // Cleared before Enter, so that a Play made by a behaviour during Enter is kept for the next
    // evaluation and not wiped.
    l.pendingState = -1;
    Enter(layer, state, l.pendingNormalized);
    entered = true;
  } else if (l.state < 0) {
    Enter(layer, running_->layers[layer].defaultState, 0);
    entered = true;
  } else {
    const double before = l.time;
    // ConditionsHold needs the position before this step to notice an exit point that was jumped
    // over.
    l.previousNormalized = before / l.length;
    // The time is not wrapped here, so it keeps counting loops. With 0.5 seconds passed, a state
    // speed of 2, a parameter of 1.5 and an animator speed of 1, it moves by 1.5 seconds.
    l.time += static_cast<double>(deltaSeconds) * StateSpeed(layer, l.state) * speed;
    // A layer of zero weight sends no events and adds nothing to the pose, but its time,
    // transitions and behaviours go on.
    if (l.clip >= 0 && l.weight > 0)
      clips_[static_cast<size_t>(l.clip)]->ForEachEventPassed(
          before, l.time, false, l.wrap,
          [this](const AnimationEvent& e) { events_.push_back(&e); });
  }

  // Also tested right after a pending or default state was entered, so that state can be left in
  // the same evaluation. The destination's own transitions wait for the next one.
  if (const AnimatorTransition* t = FindTransition(layer)) {
    // Done before Enter, so a trigger raised again by an exit or enter hook stays up.
    ConsumeTriggers(*t);
    Enter(layer, t->destination, t->offset);
  } else if (!entered && l.hasBehaviours) {
    Tell<&StateBehaviour::OnStateUpdate>(layer);
  }

  // Enter may have replaced the clip and time above, so after a transition this is the new state's
  // pose at its offset.
  if (l.clip >= 0 && l.weight > 0) {
    const AnimationClip& c = *clips_[static_cast<size_t>(l.clip)];
    binding_.Blend(static_cast<size_t>(l.clip), c.WrapTime(l.time, l.wrap), l.weight);
  }
}

void Animator::Evaluate(float deltaSeconds) {
  // A call made from a behaviour or an event receiver during an evaluation returns without doing
  // anything.
  if (evaluating_ || !EnsureController()) return;
  if (!binding_.bound()) BindTargets();
  evaluating_ = true;
  // Filled by the layers with pointers to events inside the clips, which the running controller
  // keeps alive until they are sent.
  events_.clear();
  binding_.BeginPose();
  for (size_t layer = 0; layer < layers_.size(); ++layer) EvaluateLayer(layer, deltaSeconds);
  // Applied once, after all layers have blended, and before the events, so their receivers find
  // the new pose in place.
  binding_.Apply(running_->writeDefaults);

  GameObject& object = gameObject();
  for (const AnimationEvent* e : events_) {
    engine().Guarded(this, "an animation event", [&] {
      // The warning is given once per function name, however often the event comes by.
      if (object.SendMessage(e->function, e->argument) == 0 && FirstWarning('e', e->function))
        Log::Warning(Owner() + ": the animation event '" + e->function +
                     "' found no component with such an operation.");
    });
  }
  // Lowered only after the last event, so a controller change asked for by a receiver waits as
  // well.
  evaluating_ = false;
  if (rebindAfterEvaluation_) {
    // Both flags must be down before the call: with evaluating_ still set, Rebind would only
    // postpone itself again.
    rebindAfterEvaluation_ = false;
    Rebind();
  }
}

}  // namespace engine
