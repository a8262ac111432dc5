/*
 * Turns parsed JSON into animation clips and animator controllers, checking values as it goes and
 * throwing AnimationFormatError at the first one that does not fit. Each reader carries a `where`
 * string, the path of the value in the document, and extends it on the way down so that an error
 * names the exact spot. Results are built in a local object and handed back only when complete, so
 * a caller gets nothing half read. Order matters in a controller: parameters come first, then each
 * layer's state names, because conditions and transitions are stored as indices into those lists.
 * A clip that cannot be loaded for a state is the exception to the throwing: it is only logged.
 */
#include "engine/anim/AnimationJson.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/FloatText.h"

namespace engine {

using nlohmann::json;

namespace {

// An empty `where` stands for the document itself, and the message is then the bare problem. Being
// [[noreturn]], it lets callers end on a failing branch without a return value, as ParseProperty
// does.
[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
  throw AnimationFormatError(where.empty() ? problem : where + ": " + problem);
}

// Builds the path step by step: "tracks[2]" with "keys" gives "tracks[2].keys". At the top level,
// where the path is still empty, no leading dot is added.
std::string At(const std::string& where, const char* key) {
  return where.empty() ? std::string(key) : where + "." + key;
}

// Indices count from 0 in the order of the JSON list. Callers with a fixed index write size_t{0},
// because a plain 0 would also convert to a null `const char*` and make the call ambiguous between
// the two overloads.
std::string At(const std::string& where, size_t index) {
  return where + "[" + std::to_string(index) + "]";
}

const char* TypeName(const json& j) {
  return j.type_name();
}

void RequireObject(const json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, std::string("expected an object, found ") + TypeName(j));
}

// An explicit null counts as absent, so `"clip": null` reads just like no clip at all. The pointer
// leads into `object` and is good only while the document lives.
const json* Member(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Since it goes through Member, a member that is present but null is reported as missing too.
const json& Required(const json& object, const char* key, const std::string& where) {
  const json* j = Member(object, key);
  if (!j) Fail(At(where, key), "missing");
  return *j;
}

// Whole numbers and fractions are both taken.
float Number(const json& j, const std::string& where) {
  if (!j.is_number()) Fail(where, std::string("expected a number, found ") + TypeName(j));
  const double d = j.get<double>();
  // The range is tested while the value is still a double, because converting one beyond float's
  // range is undefined: 1e39 is refused here, 1e38 passes.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    Fail(where, "the number is out of range");
  return static_cast<float>(d);
}

// The fallback is returned as given, without Number's checks. ReadCurve depends on this to pass a
// NaN through as its mark for "not given".
float OptionalNumber(const json& object, const char* key, float fallback,
                     const std::string& where) {
  const json* j = Member(object, key);
  return j ? Number(*j, At(where, key)) : fallback;
}

// Expects a value that came through Number: a NaN would pass the comparison.
float NonNegative(float v, const std::string& where) {
  if (v < 0) Fail(where, "must not be negative, is " + FloatToText(v));
  return v;
}

// Strictly true or false; 0 and 1 are refused here, unlike in the keys of a flag track.
bool OptionalBool(const json& object, const char* key, bool fallback, const std::string& where) {
  const json* j = Member(object, key);
  if (!j) return fallback;
  if (!j->is_boolean())
    Fail(At(where, key), std::string("expected true or false, found ") + TypeName(*j));
  return j->get<bool>();
}

std::string String(const json& j, const std::string& where) {
  if (!j.is_string()) Fail(where, std::string("expected a string, found ") + TypeName(j));
  return j.get<std::string>();
}

std::string OptionalString(const json& object, const char* key, std::string fallback,
                           const std::string& where) {
  const json* j = Member(object, key);
  return j ? String(*j, At(where, key)) : std::move(fallback);
}

// Null means the list is absent. An empty list gives a valid pointer, and the callers' loops then
// simply run zero times.
const json* OptionalArray(const json& object, const char* key, const std::string& where) {
  const json* j = Member(object, key);
  if (j && !j->is_array())
    Fail(At(where, key), std::string("expected a list, found ") + TypeName(*j));
  return j;
}

// ---------------------------------------------------------------- clips

struct PropertyName {
  const char* text;
  AnimatedProperty property;
};

// The spellings a track's "property" may have, compared exactly and with case. A new
// AnimatedProperty can be used in clips only once it has a row here; the error text for unknown
// names is built from the same table.
constexpr PropertyName kProperties[] = {
    {"position.x", AnimatedProperty::PositionX}, {"position.y", AnimatedProperty::PositionY},
    {"position.z", AnimatedProperty::PositionZ}, {"rotation.x", AnimatedProperty::RotationX},
    {"rotation.y", AnimatedProperty::RotationY}, {"rotation.z", AnimatedProperty::RotationZ},
    {"scale.x", AnimatedProperty::ScaleX},       {"scale.y", AnimatedProperty::ScaleY},
    {"scale.z", AnimatedProperty::ScaleZ},       {"color.r", AnimatedProperty::ColorR},
    {"color.g", AnimatedProperty::ColorG},       {"color.b", AnimatedProperty::ColorB},
    {"color.a", AnimatedProperty::ColorA},       {"active", AnimatedProperty::Active},
    {"visible", AnimatedProperty::Visible},      {"picture", AnimatedProperty::Picture},
};

AnimatedProperty ParseProperty(const std::string& text, const std::string& where) {
  for (const PropertyName& p : kProperties)
    if (text == p.text) return p.property;
  // Reached only when nothing matched; the list of known names is put together just for the
  // message.
  std::string known;
  for (const PropertyName& p : kProperties)
    known += (known.empty() ? "" : ", ") + std::string(p.text);
  Fail(where, "unknown property '" + text + "' (known: " + known + ")");
}

// A key as [time, value] or { "time": t, "value": v, ... }; returns the value's JSON.
const json& KeyParts(const json& key, const std::string& where, float& time) {
  if (key.is_array()) {
    if (key.size() != 2) Fail(where, "a key is [time, value]");
    // The time is checked before the value is looked at, so a key with both wrong reports its
    // time. The reference returned points into `key`, which must outlive its use.
    time = NonNegative(Number(key[0], At(where, size_t{0})), At(where, size_t{0}));
    return key[1];
  }
  if (!key.is_object())
    Fail(where, std::string("a key is [time, value] or an object, found ") + TypeName(key));
  time = NonNegative(Number(Required(key, "time", where), At(where, "time")), At(where, "time"));
  return Required(key, "value", where);
}

// Exists only while reading: ReadCurve turns the mode into tangents, and the finished curve does
// not store it.
enum class Interpolation { Linear, Smooth, Step };

// Reads all keys, sorts them, then works out the tangents the keys did not give themselves. The
// sort has to come between the two, as slopes are taken between neighbours in time.
Curve ReadCurve(const json& keys, Interpolation interpolation, const std::string& where) {
  // NaN can mark a missing tangent because Number never lets one in from the data; any number in
  // the file, 0 included, is thus told apart from "not given".
  constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
  std::vector<Keyframe> frames;
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string at = At(where, i);
    Keyframe k;
    const json& value = KeyParts(keys[i], at, k.time);
    k.value = Number(value, keys[i].is_array() ? At(at, size_t{1}) : At(at, "value"));
    k.inTangent = kUnset;
    k.outTangent = kUnset;
    // Only the object form has room for tangents; a key written as [time, value] gets both from
    // the interpolation mode.
    if (keys[i].is_object()) {
      k.inTangent = OptionalNumber(keys[i], "inTangent", kUnset, at);
      k.outTangent = OptionalNumber(keys[i], "outTangent", kUnset, at);
    }
    frames.push_back(k);
  }
  // Keys may be listed in any order, and those at the same time keep their listed order. Errors
  // above name a key by its place in the file, which would be lost after sorting.
  std::stable_sort(frames.begin(), frames.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });

  // Value change per unit of time from key a to key b. Two keys at the same time would divide by
  // zero, so their slope is taken as 0.
  const auto slope = [&](size_t a, size_t b) {
    const float dt = frames[b].time - frames[a].time;
    return dt > 0 ? (frames[b].value - frames[a].value) / dt : 0.0f;
  };
  const size_t n = frames.size();
  for (size_t i = 0; i < n; ++i) {
    float in = 0;
    float out = 0;
    switch (interpolation) {
      // Each side follows the straight line to its neighbour. For keys (0, 0), (1, 10), (3, 10)
      // the middle one gets in = 10 and out = 0. The first key has no left neighbour and uses its
      // right slope for both sides, the last uses its left one; a lone key gets 0.
      case Interpolation::Linear:
        in = i > 0 ? slope(i - 1, i) : (n > 1 ? slope(0, 1) : 0.0f);
        out = i + 1 < n ? slope(i, i + 1) : in;
        break;
      case Interpolation::Smooth:
        // Catmull-Rom through the neighbours; flat at both ends.
        in = out = (i > 0 && i + 1 < n) ? slope(i - 1, i + 1) : 0.0f;
        break;
      // Infinite tangents are the only trace of step mode in the curve, which receives nothing but
      // the frames.
      case Interpolation::Step:
        in = out = std::numeric_limits<float>::infinity();
        break;
    }
    // Each side is filled on its own: a key that gives only "inTangent" keeps it and takes its out
    // tangent from the mode. A tangent from the file wins in step mode as well.
    if (std::isnan(frames[i].inTangent)) frames[i].inTangent = in;
    if (std::isnan(frames[i].outTangent)) frames[i].outTangent = out;
  }
  return Curve(std::move(frames));
}

// `pictures` is the clip's shared name list, which this may extend; earlier entries never move, so
// the indices stored by tracks read before stay right.
std::vector<StepKey> ReadStepKeys(const json& keys, AnimatedProperty property,
                                  std::vector<std::string>& pictures, const std::string& where) {
  std::vector<StepKey> out;
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string at = At(where, i);
    StepKey k;
    const json& value = KeyParts(keys[i], at, k.time);
    const std::string valueAt = keys[i].is_array() ? At(at, size_t{1}) : At(at, "value");
    if (property == AnimatedProperty::Picture) {
      const std::string name = String(value, valueAt);
      // Each name is stored once per clip. With pictures already holding a and b, the keys b, c, b
      // become 1, 2, 1 and c is appended. The insert can move the vector's storage, so `it` must
      // be taken from its result.
      auto it = std::find(pictures.begin(), pictures.end(), name);
      if (it == pictures.end()) it = pictures.insert(pictures.end(), name);
      k.value = static_cast<int32_t>(it - pictures.begin());
    } else if (value.is_boolean()) {
      k.value = value.get<bool>() ? 1 : 0;
    } else if (value.is_number()) {
      // A number works as a flag: 0 is off and anything else on, so 0.5 gives 1. Going through
      // Number keeps the range check.
      k.value = Number(value, valueAt) != 0 ? 1 : 0;
    } else {
      Fail(valueAt, std::string("expected true or false, found ") + TypeName(value));
    }
    out.push_back(k);
  }
  // StepTrack::Evaluate searches by halving and needs this order. Of two keys at the same time the
  // one listed later takes effect, since it picks the last key not after the asked time.
  std::stable_sort(out.begin(), out.end(),
                   [](const StepKey& a, const StepKey& b) { return a.time < b.time; });
  return out;
}

// The kind of argument follows the JSON type: 3 is read as an int, 3.0 as a float. The integer
// test must come before the general number test, which is true for integers too.
OpArg ReadArgument(const json& j, const std::string& where) {
  OpArg arg;
  if (j.is_boolean()) {
    arg = OpArg(j.get<bool>());
  } else if (j.is_number_integer()) {
    // Read in 64 bits so that the limits can be compared before narrowing: 3000000000 is refused
    // rather than wrapped into an int.
    const auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      Fail(where, "the number is out of range");
    arg = OpArg(static_cast<int>(v));
    arg.floatValue = static_cast<float>(v);  // also readable by an operation taking a float
  } else if (j.is_number()) {
    arg = OpArg(Number(j, where));
    arg.intValue = static_cast<int>(arg.floatValue);
  } else if (j.is_string()) {
    arg = OpArg(j.get<std::string>());
  } else {
    Fail(where, std::string("an argument is a bool, a number or a string, found ") + TypeName(j));
  }
  return arg;
}

// ---------------------------------------------------------------- controllers

struct ModeName {
  const char* text;
  ConditionMode mode;
};

// The message for an unknown mode in ReadCondition spells these names out by hand, so a new row
// needs adding there as well.
constexpr ModeName kModes[] = {
    {"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot},
    {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
    {"equals", ConditionMode::Equals},   {"notEqual", ConditionMode::NotEqual},
};

// Says which comparisons make sense for a parameter type. A float cannot be tested for equality,
// and a trigger can only be tested for being set.
bool ModeFits(ConditionMode mode, ParameterType type) {
  switch (mode) {
    case ConditionMode::If:
      return type == ParameterType::Bool || type == ParameterType::Trigger;
    case ConditionMode::IfNot:
      return type == ParameterType::Bool;
    case ConditionMode::Greater:
    case ConditionMode::Less:
      return type == ParameterType::Float || type == ParameterType::Int;
    case ConditionMode::Equals:
    case ConditionMode::NotEqual:
      return type == ParameterType::Int;
  }
  return false;
}

// Needs the controller's parameters to be complete: the name is replaced by its index in that
// list, so the list must not be reordered afterwards.
TransitionCondition ReadCondition(const json& j, const AnimatorController& controller,
                                  const std::string& where) {
  RequireObject(j, where);
  TransitionCondition c;
  const std::string name = String(Required(j, "parameter", where), At(where, "parameter"));
  c.parameter = controller.FindParameter(name);
  if (c.parameter < 0) Fail(At(where, "parameter"), "no parameter named '" + name + "'");
  const ParameterType type = controller.parameters[static_cast<size_t>(c.parameter)].type;

  if (const json* mode = Member(j, "mode")) {
    const std::string text = String(*mode, At(where, "mode"));
    bool found = false;
    for (const ModeName& m : kModes) {
      if (text == m.text) {
        c.mode = m.mode;
        found = true;
      }
    }
    if (!found)
      Fail(At(where, "mode"),
           "unknown mode '" + text + "' (known: if, ifNot, greater, less, equals, notEqual)");
  } else if (type == ParameterType::Bool || type == ParameterType::Trigger) {
    c.mode = ConditionMode::If;
  } else {
    Fail(
        At(where, "mode"),
        std::string("missing; a ") + ParameterTypeName(type) + " parameter is compared with " +
            (type == ParameterType::Int ? "greater, less, equals or notEqual" : "greater or less"));
  }
  // Done after the mode is settled, whether it was given or defaulted, and before the threshold,
  // so a mode that does not suit the type is reported first.
  if (!ModeFits(c.mode, type))
    Fail(At(where, "mode"), std::string("does not apply to the ") + ParameterTypeName(type) +
                                " parameter '" + name + "'");
  // If and IfNot have nothing to compare with; a threshold written beside them is ignored.
  if (c.mode != ConditionMode::If && c.mode != ConditionMode::IfNot)
    c.threshold = Number(Required(j, "threshold", where), At(where, "threshold"));
  return c;
}

// `layer` must already hold all its state names. The destination is an index into that layer's
// states, so a transition cannot lead into another layer.
AnimatorTransition ReadTransition(const json& j, const AnimatorController& controller,
                                  const AnimatorLayer& layer, const std::string& where) {
  RequireObject(j, where);
  AnimatorTransition t;
  const std::string to = String(Required(j, "to", where), At(where, "to"));
  t.destination = layer.FindState(to);
  if (t.destination < 0) Fail(At(where, "to"), "no state named '" + to + "' in this layer");
  if (const json* conditions = OptionalArray(j, "conditions", where)) {
    for (size_t i = 0; i < conditions->size(); ++i)
      t.conditions.push_back(
          ReadCondition((*conditions)[i], controller, At(At(where, "conditions"), i)));
  }
  // The member's presence is what switches the exit time on, so an exitTime of 0 is a real setting
  // and differs from leaving it out.
  if (const json* exit = Member(j, "exitTime")) {
    t.hasExitTime = true;
    t.exitTime = NonNegative(Number(*exit, At(where, "exitTime")), At(where, "exitTime"));
  }
  t.duration = NonNegative(OptionalNumber(j, "duration", 0, where), At(where, "duration"));
  t.offset = NonNegative(OptionalNumber(j, "offset", 0, where), At(where, "offset"));
  t.canTransitionToSelf = OptionalBool(j, "canTransitionToSelf", true, where);
  // Without either, nothing would say when to take the transition. An empty "conditions" list
  // counts as having none.
  if (t.conditions.empty() && !t.hasExitTime)
    Fail(where, "a transition needs conditions, an exit time, or both");
  return t;
}

// Parameters are appended one by one, so each duplicate check compares with those listed before
// it.
void ReadParameters(const json& list, AnimatorController& controller) {
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = At(std::string("parameters"), i);
    const json& j = list[i];
    RequireObject(j, where);
    AnimatorParameter p;
    p.name = String(Required(j, "name", where), At(where, "name"));
    if (p.name.empty()) Fail(At(where, "name"), "must not be empty");
    if (controller.FindParameter(p.name) >= 0)
      Fail(At(where, "name"), "a second parameter named '" + p.name + "'");
    p.hash = AnimatorHash(p.name);
    // Different names can share a hash, and a lookup by hash could not tell them apart. The name
    // check comes first because equal names have equal hashes too and deserve the plainer message.
    if (controller.FindParameter(p.hash) >= 0)
      Fail(At(where, "name"), "'" + p.name + "' has the same hash as another parameter");
    const std::string type = String(Required(j, "type", where), At(where, "type"));
    const json* def = Member(j, "default");
    const std::string defAt = At(where, "default");
    if (type == "float") {
      p.type = ParameterType::Float;
      if (def) p.defaultFloat = Number(*def, defAt);
    } else if (type == "int") {
      p.type = ParameterType::Int;
      if (def) {
        if (!def->is_number_integer()) Fail(defAt, "expected a whole number");
        p.defaultInt = def->get<int32_t>();
      }
    } else if (type == "bool") {
      p.type = ParameterType::Bool;
      p.defaultBool = OptionalBool(j, "default", false, where);
    } else if (type == "trigger") {
      p.type = ParameterType::Trigger;
      // `"default": null` still passes, as Member reports it absent.
      if (def) Fail(defAt, "a trigger has no default; it starts clear");
    } else {
      Fail(At(where, "type"), "unknown type '" + type + "' (known: float, int, bool, trigger)");
    }
    controller.parameters.push_back(std::move(p));
  }
}

// The layer's state names, first, so transitions may point at states listed after them.
void ReadStateNames(const json& states, const std::string& statesAt, AnimatorLayer& layer) {
  // Adds exactly one state per entry or throws, so layer.states[i] always belongs to states[i];
  // ReadLayer's second pass pairs them by that index.
  for (size_t i = 0; i < states.size(); ++i) {
    const std::string at = At(statesAt, i);
    RequireObject(states[i], at);
    AnimatorState state;
    state.name = String(Required(states[i], "name", at), At(at, "name"));
    if (state.name.empty()) Fail(At(at, "name"), "must not be empty");
    if (layer.FindState(state.name) >= 0)
      Fail(At(at, "name"), "a second state named '" + state.name + "'");
    layer.states.push_back(std::move(state));
  }
}

// Only the shape is checked here. The type name is taken as written, so an unknown one raises no
// error at this point.
void ReadBehaviours(const json& list, const std::string& at, AnimatorState& state) {
  for (size_t b = 0; b < list.size(); ++b) {
    const std::string bAt = At(At(at, "behaviours"), b);
    const json& entry = list[b];
    RequireObject(entry, bAt);
    StateBehaviourEntry behaviour;
    behaviour.type = String(Required(entry, "type", bAt), At(bAt, "type"));
    // An entry without fields carries an empty object rather than null.
    behaviour.fields = json::object();
    if (const json* fields = Member(entry, "fields")) {
      RequireObject(*fields, At(bAt, "fields"));
      behaviour.fields = *fields;
    }
    state.behaviours.push_back(std::move(behaviour));
  }
}

// A state's clip: one that does not load leaves the state without motion, with a warning.
void ReadStateClip(const json& clip, const std::string& at, const AnimatorController& controller,
                   const AnimationJson::ClipSource& clips, AnimatorState& state) {
  state.clipName = String(clip, At(at, "clip"));
  // An empty name is a deliberate "no clip" and passes without a warning.
  if (state.clipName.empty()) return;
  // An unset clip source is allowed; each named clip then counts as not loaded and is warned
  // about, while clipName keeps the name.
  state.clip = clips ? clips(state.clipName) : nullptr;
  if (!state.clip)
    Log::Warning("Animator controller '" + controller.name + "', state '" + state.name +
                 "': clip '" + state.clipName +
                 "' could not be loaded; the state plays without motion.");
}

// The rest of a named state: its speed, behaviours, transitions and clip.
void ReadState(const json& s, const std::string& at, AnimatorController& controller,
               AnimatorLayer& layer, AnimatorState& state, const AnimationJson::ClipSource& clips) {
  // No sign check, so a negative speed is accepted.
  state.speed = OptionalNumber(s, "speed", 1, at);
  // Must name a float parameter. The index is tested for being negative before it is used, which
  // the order of the || keeps; a name that is unknown and one of another type give the same error.
  if (const json* param = Member(s, "speedParameter")) {
    const std::string name = String(*param, At(at, "speedParameter"));
    state.speedParameter = controller.FindParameter(name);
    if (state.speedParameter < 0 ||
        controller.parameters[static_cast<size_t>(state.speedParameter)].type !=
            ParameterType::Float)
      Fail(At(at, "speedParameter"), "no float parameter named '" + name + "'");
  }
  if (const json* behaviours = OptionalArray(s, "behaviours", at))
    ReadBehaviours(*behaviours, at, state);
  if (const json* transitions = OptionalArray(s, "transitions", at)) {
    for (size_t t = 0; t < transitions->size(); ++t)
      state.transitions.push_back(
          ReadTransition((*transitions)[t], controller, layer, At(At(at, "transitions"), t)));
  }
  if (const json* clip = Member(s, "clip")) ReadStateClip(*clip, at, controller, clips, state);
}

void ReadLayer(const json& j, size_t index, AnimatorController& controller,
               const AnimationJson::ClipSource& clips) {
  const std::string where = At(std::string("layers"), index);
  RequireObject(j, where);
  AnimatorLayer layer;
  std::string fallback = "Layer ";
  fallback += std::to_string(index);
  // The number in a made-up name is the index from 0: the first layer is "Base Layer", the second
  // "Layer 1".
  layer.name = OptionalString(j, "name", index == 0 ? "Base Layer" : fallback, where);
  layer.defaultWeight = OptionalNumber(j, "weight", 1, where);
  if (layer.defaultWeight < 0 || layer.defaultWeight > 1)
    Fail(At(where, "weight"), "must lie in 0..1, is " + FloatToText(layer.defaultWeight));

  const json& states = Required(j, "states", where);
  const std::string statesAt = At(where, "states");
  if (!states.is_array() || states.empty()) Fail(statesAt, "expected a list of at least one state");
  // Two passes over the same list: first the names, then the rest. With a single pass a transition
  // to a state further down would fail as unknown. It also leaves layer.states at its final size,
  // so the reference given to ReadState stays valid.
  ReadStateNames(states, statesAt, layer);
  for (size_t i = 0; i < states.size(); ++i)
    ReadState(states[i], At(statesAt, i), controller, layer, layer.states[i], clips);

  if (const json* any = OptionalArray(j, "anyState", where)) {
    for (size_t t = 0; t < any->size(); ++t)
      layer.anyStateTransitions.push_back(
          ReadTransition((*any)[t], controller, layer, At(At(where, "anyState"), t)));
  }

  // When absent, the layer keeps the default state that AnimatorLayer starts with.
  if (const json* def = Member(j, "defaultState")) {
    const std::string name = String(*def, At(where, "defaultState"));
    layer.defaultState = layer.FindState(name);
    if (layer.defaultState < 0)
      Fail(At(where, "defaultState"), "no state named '" + name + "' in this layer");
  }
  controller.layers.push_back(std::move(layer));
}

// One track into the clip, a step track or a curve by its property; gives its last key's time.
float ReadTrack(const json& t, const std::string& where, AnimationClip& clip) {
  RequireObject(t, where);
  // Empty means the animated object itself. Paths with an empty name in them, such as "/a", "a/"
  // or "a//b", are refused.
  const std::string path = OptionalString(t, "path", "", where);
  if (!path.empty() &&
      (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos))
    Fail(At(where, "path"), "'" + path + "' is not a path of child names like \"a/b\"");
  const AnimatedProperty property = ParseProperty(
      String(Required(t, "property", where), At(where, "property")), At(where, "property"));
  const json& keys = Required(t, "keys", where);
  if (!keys.is_array() || keys.empty())
    Fail(At(where, "keys"), "expected a list of at least one key");

  if (IsStepProperty(property)) {
    // Even "step" is refused, though that is how such a track behaves.
    if (Member(t, "interpolation"))
      Fail(At(where, "interpolation"), "step tracks hold each key's value; none applies");
    StepTrack track{path, property, ReadStepKeys(keys, property, clip.pictures, At(where, "keys"))};
    // The keys are sorted and there is at least one, so the back is the latest. It must be read
    // before the track is moved into the clip.
    const float last = track.keys.back().time;
    clip.stepTracks.push_back(std::move(track));
    return last;
  }
  Interpolation interpolation = Interpolation::Linear;
  const std::string mode = OptionalString(t, "interpolation", "linear", where);
  if (mode == "smooth")
    interpolation = Interpolation::Smooth;
  else if (mode == "step")
    interpolation = Interpolation::Step;
  else if (mode != "linear")
    Fail(At(where, "interpolation"),
         "unknown interpolation '" + mode + "' (known: linear, smooth, step)");
  FloatTrack track{path, property, ReadCurve(keys, interpolation, At(where, "keys"))};
  const float last = track.curve.keys.back().time;
  clip.floatTracks.push_back(std::move(track));
  return last;
}

// The clip's events, in time order (those at one time as listed); gives the latest time.
float ReadEvents(const json& events, AnimationClip& clip) {
  // The caller uses this to set the clip's length; an empty list gives 0, which changes nothing
  // there.
  float last = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    const std::string where = At(std::string("events"), i);
    const json& e = events[i];
    RequireObject(e, where);
    AnimationEvent event;
    event.time =
        NonNegative(Number(Required(e, "time", where), At(where, "time")), At(where, "time"));
    event.function = String(Required(e, "function", where), At(where, "function"));
    if (event.function.empty()) Fail(At(where, "function"), "must name an operation");
    if (const json* arg = Member(e, "argument"))
      event.argument = ReadArgument(*arg, At(where, "argument"));
    last = std::max(last, event.time);
    clip.events.push_back(std::move(event));
  }
  // ForEachEventPassed walks the list by index and counts on this order.
  std::stable_sort(
      clip.events.begin(), clip.events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return last;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationJson::ReadClip(const json& data, std::string name) {
  RequireObject(data, "");
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->loop = OptionalBool(data, "loop", false, "");
  // Gathered from tracks and events alike, but used only when the data gives no length.
  float last = 0;  // the latest key or event (s)
  if (const json* tracks = OptionalArray(data, "tracks", "")) {
    for (size_t i = 0; i < tracks->size(); ++i)
      last = std::max(last, ReadTrack((*tracks)[i], At(std::string("tracks"), i), *clip));
  }
  if (const json* events = OptionalArray(data, "events", ""))
    last = std::max(last, ReadEvents(*events, *clip));
  if (const json* length = Member(data, "length")) {
    clip->length = NonNegative(Number(*length, "length"), "length");
    // Playback time within a clip ends at its length, so a later event would never fire in a
    // clamped clip and would fall into the next round of a looping one. Keys past the length are
    // accepted.
    for (size_t i = 0; i < clip->events.size(); ++i)
      if (clip->events[i].time > clip->length)
        Fail("events", "the event '" + clip->events[i].function + "' at " +
                           FloatToText(clip->events[i].time) +
                           " s lies past the clip's length of " + FloatToText(clip->length) + " s");
  } else {
    // With the last key at 2 s and an event at 2.5 s the length is 2.5. To hold the final pose for
    // longer, the data must give a length; with neither tracks nor events it is 0.
    clip->length = last;
  }
  return clip;
}

std::shared_ptr<AnimatorController> AnimationJson::ReadController(const json& data,
                                                                  std::string name,
                                                                  const ClipSource& clips) {
  RequireObject(data, "");
  auto controller = std::make_shared<AnimatorController>();
  controller->name = std::move(name);
  controller->writeDefaults = OptionalBool(data, "writeDefaults", true, "");
  // Must stay ahead of the layers: conditions and speed parameters look names up in this list
  // while they are read, and a parameter not there yet would be an error.
  if (const json* parameters = OptionalArray(data, "parameters", ""))
    ReadParameters(*parameters, *controller);
  const json& layers = Required(data, "layers", "");
  if (!layers.is_array() || layers.empty()) Fail("layers", "expected a list of at least one layer");
  for (size_t i = 0; i < layers.size(); ++i) ReadLayer(layers[i], i, *controller, clips);
  return controller;
}

}  // namespace engine
