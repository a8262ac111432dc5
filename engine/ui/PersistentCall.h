#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/OpArg.h"
#include "engine/core/Ref.h"

namespace engine {

// A control's notice bound in the scene to a named operation of a component (the component
// type's Operations table), with a fixed argument or the notice's own value. Kept in a control's
// fields, so template copies carry it, pointing at the copy's counterpart when the target is
// inside the copied tree:
//
//   playButton.onClickCalls.push_back(PersistentCall::To(homeScreen, "OnPlayButtonPressed"));
//   slider.onValueChangedCalls.push_back(PersistentCall::To(screen, "OnShootIntervalChanged"));
//   toggle.onValueChangedCalls.push_back(PersistentCall::WithValue(screen, "SetSound"));
struct PersistentCall {
  Ref<Component> target;
  std::string operation;
  OpArg::Kind argumentKind = OpArg::Kind::None;
  bool boolArgument = false;
  int32_t intArgument = 0;
  float floatArgument = 0;
  std::string stringArgument;
  // Hand the operation the notice's value (a slider's float, a toggle's bool) instead.
  bool passEventValue = false;

  static PersistentCall To(Component& target, std::string operation, OpArg argument = {});
  static PersistentCall WithValue(Component& target, std::string operation);

  OpArg argument() const;
  // Calls the operation (with `eventValue` when passEventValue is set). A target that is gone
  // or has no such operation writes an error naming the operation and is skipped.
  void Invoke(const OpArg* eventValue = nullptr) const;

  void Fields(FieldVisitor& v);
};

// Calls each in order; one that throws is reported against `owner` and the rest still run.
void InvokeAll(const Component& owner, const std::vector<PersistentCall>& calls,
               const OpArg* eventValue = nullptr);

}  // namespace engine
