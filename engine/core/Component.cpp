/*
 * Carries out what a component asks of its engine, which it reaches through the object that owns
 * it, so code that touches the engine needs an owner first. Routines go to the engine's scheduler,
 * while delayed calls sit in one list shared by the engine's components, each entry holding its
 * target and operation name. Calls by name are resolved against a table that belongs to the C++
 * type, not to the instance.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Transform& Component::transform() const {
  return owner_->transform();
}
const std::string& Component::name() const {
  return owner_->name;
}
Engine& Component::engine() const {
  return owner_->engine();
}

// With inLoop_ false the flag itself stays as it is. Switching on while the object is inactive or
// the component deferred records the flag alone and tells the engine nothing.
void Component::SetEnabled(bool enabled) {
  if (!inLoop_ || enabled_ == enabled) return;
  enabled_ = enabled;
  Engine& e = engine();
  if (enabled) {
    if (owner_->activeInHierarchy() && !deferred_) e.EnableComponent(*this);
  } else {
    e.DisableComponent(*this);
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(std::string_view name, Routine routine) {
  if (!owner_->activeInHierarchy() || !enabled_) {
    // `routine` has not been handed over at this point, so it is destroyed with this call and the
    // caller gets an empty handle.
    Log::Error("Routine not started: " + TypeName() + " on '" + owner_->name +
               "' is inactive or disabled.");
    return {};
  }
  return engine().scheduler().Start(this, std::move(routine), name);
}

void Component::StopRoutine(RoutineHandle handle) {
  engine().scheduler().Stop(handle);
}
void Component::StopRoutine(std::string_view name) {
  engine().scheduler().Stop(this, name);
}
void Component::StopAllRoutines() {
  engine().scheduler().StopAll(this);
}

// The due time is fixed here, in double: at time 12.5 a delay of 2 is due at 14.5. Asking twice
// queues two calls, since nothing looks for an earlier one.
void Component::Invoke(std::string_view operation, float delaySeconds, float repeatSeconds) {
  Engine& e = engine();
  e.invokes_.push_back({RefBase(this), std::string(operation),
                        e.time().time + static_cast<double>(delaySeconds), repeatSeconds});
}

// Clears the target but leaves the entry in place, so the list keeps its size while it is walked;
// IsInvoking no longer matches such an entry.
void Component::CancelInvoke() {
  for (auto& pending : engine().invokes_)
    if (pending.target.GetObject() == this) pending.target.Reset();
}

void Component::CancelInvoke(std::string_view operation) {
  for (auto& pending : engine().invokes_)
    if (pending.target.GetObject() == this && pending.operation == operation)
      pending.target.Reset();
}

bool Component::IsInvoking(std::string_view operation) const {
  for (const auto& pending : engine().invokes_)
    if (pending.target.GetObject() == this && pending.operation == operation) return true;
  return false;
}

namespace {

const char* KindName(OpArg::Kind kind) {
  switch (kind) {
    case OpArg::Kind::None:
      return "no argument";
    case OpArg::Kind::Bool:
      return "a bool";
    case OpArg::Kind::Int:
      return "an int";
    case OpArg::Kind::Float:
      return "a float";
    case OpArg::Kind::String:
      return "a string";
  }
  return "an argument";
}

}  // namespace

bool Component::CallOperation(std::string_view operation, const OpArg& argument) {
  // Built once per type from whichever instance is asked first, so an Operations override must
  // declare the same entries for every instance.
  const OperationTable& table =
      type_->Operations([this](OperationTable& operations) { Operations(operations); });
  const OperationTable::Operation* first = table.Find(operation);
  if (!first) return false;
  const OperationTable::Operation* op = table.Find(operation, argument.kind);
  // Numbers cross between int and float (a data file's 3 is either).
  OpArg converted = argument;
  // An exact kind wins; only without one does a number cross. An int 3 reaches a float operation
  // as 3.0, a float 2.7 reaches an int one as 2.
  if (!op && argument.kind == OpArg::Kind::Int) {
    op = table.Find(operation, OpArg::Kind::Float);
    converted.floatValue = static_cast<float>(argument.intValue);
  } else if (!op && argument.kind == OpArg::Kind::Float) {
    op = table.Find(operation, OpArg::Kind::Int);
    converted.intValue = static_cast<int>(argument.floatValue);
  }
  if (!op && argument.kind == OpArg::Kind::None) op = first;
  if (!op) op = table.Find(operation, OpArg::Kind::None);
  if (!op) {
    Log::Warning("'" + std::string(operation) + "' of " + TypeName() + " takes " +
                 KindName(first->argument) + ", not " + KindName(argument.kind) +
                 "; the call is refused");
    // True although nothing was called: false is kept for a name the type does not have.
    return true;
  }
  op->call(*this, converted);
  return true;
}

}  // namespace engine
