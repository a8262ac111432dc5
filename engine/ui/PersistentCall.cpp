/*
 * Keeps a bound call as plain fields and replays it later on its target. To spreads an argument
 * over one field per kind, argument() turns the field that argumentKind names back into an OpArg,
 * and Invoke chooses between that and the event's value. InvokeAll runs a list of such calls, each
 * under its own guard.
 */
#include "engine/ui/PersistentCall.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

PersistentCall PersistentCall::To(Component& target, std::string operation, OpArg argument) {
  PersistentCall call;
  call.target = &target;
  call.operation = std::move(operation);
  call.argumentKind = argument.kind;
  call.boolArgument = argument.boolValue;
  call.intArgument = argument.intValue;
  call.floatArgument = argument.floatValue;
  call.stringArgument = std::move(argument.stringValue);
  return call;
}

PersistentCall PersistentCall::WithValue(Component& target, std::string operation) {
  // The fixed argument stays at its default; Invoke still falls back to it when it is given no
  // event value.
  PersistentCall call = To(target, std::move(operation));
  call.passEventValue = true;
  return call;
}

OpArg PersistentCall::argument() const {
  switch (argumentKind) {
    case OpArg::Kind::Bool:
      return OpArg(boolArgument);
    case OpArg::Kind::Int:
      return OpArg(static_cast<int>(intArgument));
    case OpArg::Kind::Float:
      return OpArg(floatArgument);
    case OpArg::Kind::String:
      return OpArg(stringArgument);
    case OpArg::Kind::None:
      break;
  }
  return {};
}

void PersistentCall::Invoke(const OpArg* eventValue) const {
  // Resolved anew at each call, since the target can be destroyed after the call was bound.
  Component* component = target.Get();
  if (!component) {
    Log::Error("a control's call of '" + operation + "' has no target (unset or destroyed)");
    return;
  }
  const bool called = passEventValue && eventValue
                          ? component->CallOperation(operation, *eventValue)
                          : component->CallOperation(operation, argument());
  if (!called)
    Log::Error("a control calls '" + operation + "', which " + component->TypeName() +
               " on object '" + component->gameObject().name + "' does not have");
}

void PersistentCall::Fields(FieldVisitor& v) {
  v("target", target);
  v("operation", operation);
  v("argumentKind", argumentKind);
  v("boolArgument", boolArgument);
  v("intArgument", intArgument);
  v("floatArgument", floatArgument);
  v("stringArgument", stringArgument);
  v("passEventValue", passEventValue);
}

void InvokeAll(const Component& owner, const std::vector<PersistentCall>& calls,
               const OpArg* eventValue) {
  // The size is read again on every round, so the loop follows a list that an operation lengthens
  // or shortens.
  for (size_t i = 0; i < calls.size(); ++i)
    owner.engine().Guarded(&owner, "a control's call", [&] { calls[i].Invoke(eventValue); });
}

}  // namespace engine
