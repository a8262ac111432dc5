#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Toggle;

// Keeps at most one of its toggles on. Toggles join with Toggle::SetGroup (or their `group`
// field) and count while they are enabled and shown, in the order they joined. When the group
// starts, and whenever a toggle joins, it puts things right: of several toggles on, the first
// stays on; with none on and allowSwitchOff false, the first toggle is switched on.
class ToggleGroup final : public Component {
 public:
  bool allowSwitchOff = false;

  // Switches every toggle but `toggle` off (with their notices).
  void NotifyToggleOn(Toggle& toggle, bool notify = true);
  bool AnyTogglesOn() const;
  // The first toggle that is on, or null.
  Toggle* GetFirstActiveToggle() const;
  std::vector<Toggle*> ActiveToggles() const;
  // Every toggle off, even without allowSwitchOff.
  void SetAllTogglesOff(bool notify = true);
  const std::vector<Toggle*>& toggles() const { return toggles_; }

  void Fields(FieldVisitor& v) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  void EnsureValidState();

  std::vector<Toggle*> toggles_;
  bool started_ = false;
};

}  // namespace engine
