#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

// An on/off switch. A click flips it; `graphic` (the check mark) is shown exactly while it is
// on. onValueChanged and onValueChangedCalls are told when the state changes, by a click or
// from code, never when it is set to the state it has (SetIsOnWithoutNotify is quiet).
//
// In a group only one toggle is on at a time: switching one on switches the others off (each
// with its notice). Without allowSwitchOff on the group, the toggle that is on stays on when
// clicked or set off: one is always on.
class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  std::vector<PersistentCall> onValueChangedCalls;
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  ToggleGroup* group() const;
  // Joins `group` (null: none), leaving the old one.
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(const PointerEventData& data) override;
  // Enter, Space or the gamepad's A while selected: flips it, as a click does.
  void OnSubmit() override;
  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();

  Ref<ToggleGroup> group_;
  bool isOn_ = true;
};

}  // namespace engine
