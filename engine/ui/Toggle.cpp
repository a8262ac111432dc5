/*
 * Keeps an on/off state, its mark graphic and an optional ToggleGroup in step. Set is where the
 * group may overrule a change, and listeners hear only about the state that results. The toggle
 * registers with its group while active and enabled, so SetGroup, OnEnable and OnDisable share
 * that bookkeeping.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

ToggleGroup* Toggle::group() const {
  return group_.Get();
}

void Toggle::SetGroup(ToggleGroup* group) {
  ToggleGroup* old = group_.Get();
  if (old == group) return;
  // An inactive toggle is not registered here; OnEnable does that later.
  if (old && isActiveAndEnabled()) old->Unregister(*this);
  group_ = group;
  if (group && isActiveAndEnabled()) {
    group->Register(*this);
    if (isOn_ && group->isActiveAndEnabled()) group->NotifyToggleOn(*this);
  }
}

void Toggle::Set(bool on, bool notify) {
  const bool was = isOn_;
  // Written before the group is asked, so AnyTogglesOn runs with the new state in place. A refused
  // switch-off ends with isOn_ equal to was and sends no notice.
  isOn_ = on;
  ToggleGroup* g = group_.Get();
  if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    // With no switch-off allowed, the last one on stays on.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      isOn_ = true;
      g->NotifyToggleOn(*this, notify);
    }
  }
  ShowGraphic();
  if (was == isOn_ || !notify) return;
  // Copied because a listener may change the toggle again; both kinds of listener still get the
  // same value.
  const bool state = isOn_;
  const OpArg argument(state);
  InvokeAll(*this, onValueChangedCalls, &argument);
  engine().Guarded(this, "onValueChanged", [this, state] { onValueChanged.Raise(state); });
}

void Toggle::ShowGraphic() {
  if (Graphic* mark = graphic.Get(); mark && mark->enabled() != isOn_) mark->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnSubmit() {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowGraphic();
  if (ToggleGroup* g = group_.Get()) {
    g->Register(*this);
    if (isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(*this);
  }
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.Get()) g->Unregister(*this);
}

void Toggle::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  // Visited directly, without going through Set; OnEnable then brings the graphic and group into
  // line.
  v("isOn", isOn_);
  v("graphic", graphic);
  v("group", group_);
  v("onValueChangedCalls", onValueChangedCalls);
}

}  // namespace engine
