/*
 * Counts the presses on a control and turns its state into a tint for its graphic. The pointer and
 * key handlers are defaults for derived controls; an override of OnPointerDown or OnPointerUp has
 * to call the one here, or isPressed() loses count. Hover and selection are not stored but asked
 * of the event system.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Selectable::OnPointerDown(const PointerEventData&) {
  ++pressCount_;
}

void Selectable::OnDrag(const PointerEventData&) {}

void Selectable::OnPointerUp(const PointerEventData&) {
  // The check absorbs the lift of a press that began before OnDisable set the count to zero.
  if (pressCount_ > 0) --pressCount_;
}

void Selectable::OnPointerClick(const PointerEventData&) {}

void Selectable::OnSubmit() {}

bool Selectable::OnMoveKey(MoveDirection) {
  return false;
}

bool Selectable::isSelected() const {
  const auto* events = engine().GetSystem<EventSystem>();
  return events && events->selected() == this;
}

bool Selectable::isHovered() const {
  const auto* events = engine().GetSystem<EventSystem>();
  return events && events->hovered() == this;
}

void Selectable::ApplyTint(const Selectable* hovered, const Selectable* selected) {
  if (!colorTint) return;
  Graphic* graphic = targetGraphic.Get();
  if (!graphic) return;
  // The order of the tests is the priority: disabled beats pressed, and pressed beats highlighted.
  Color tint = colors.normalColor;
  if (!IsInteractable())
    tint = colors.disabledColor;
  else if (isPressed())
    tint = colors.pressedColor;
  else if (hovered == this || selected == this)
    tint = colors.highlightedColor;
  graphic->SetTint(tint * colors.colorMultiplier);
}

void Selectable::Awake() {
  // Fills in an unset target only, so a graphic chosen beforehand is kept.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  UiSystem::Of(engine()).AddSelectable(*this);
}

void Selectable::OnDisable() {
  pressCount_ = 0;
  // A switched-off control looks as it would with no control on it.
  if (Graphic* graphic = targetGraphic.Get(); graphic && colorTint)
    graphic->SetTint(Color::White());
  if (auto* ui = engine().GetSystem<UiSystem>()) ui->RemoveSelectable(*this);
}

void Selectable::Fields(FieldVisitor& v) {
  v("interactable", interactable);
  v("targetGraphic", targetGraphic);
  v("colorTint", colorTint);
  v("colors", colors);
}

}  // namespace engine
