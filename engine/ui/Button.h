#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A push button: a press and a release on it (the same button) is a click, which runs
// onClickCalls (bound by operation name, copied with the object) and then onClick (subscribed
// at run time, removable):
//
//   button.onClick.Add(this, &HomeScreen::OnPlayButtonPressed);     // and Remove(...) later
//   button.onClickCalls.push_back(PersistentCall::To(screen, "OnPlayButtonPressed"));
//
// Nothing happens while it is not interactable.
class Button : public Selectable {
 public:
  Event<> onClick;
  std::vector<PersistentCall> onClickCalls;

  // A click from code (when interactable).
  void Press();

  void OnPointerClick(const PointerEventData& data) override;
  // Enter, Space or the gamepad's A while selected: a click.
  void OnSubmit() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace engine
