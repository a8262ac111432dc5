/*
 * Runs a button's two lists of click handlers; pointer clicks, submits and calls from code all go
 * through Press.
 */
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"

namespace engine {

void Button::Press() {
  // Checked once for both lists.
  if (!IsInteractable()) return;
  InvokeAll(*this, onClickCalls);
  engine().Guarded(this, "onClick", [this] { onClick.Raise(); });
}

void Button::OnPointerClick(const PointerEventData&) {
  Press();
}

void Button::OnSubmit() {
  Press();
}

void Button::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("onClickCalls", onClickCalls);
}

}  // namespace engine
