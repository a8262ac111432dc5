/*
 * Runs on a list of plain toggle pointers kept in join order, which decides who wins when several
 * are on. Before Start the list only fills up; from then on each joining toggle has the on/off
 * rule applied again. Switching goes through the toggles' own setters, so the state stays with
 * them.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  // By index: a notice may make toggles join or leave.
  for (size_t i = 0; i < toggles_.size(); ++i) {
    Toggle* other = toggles_[i];
    if (other != &toggle && other->isOn()) other->Set(false, notify);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (Toggle* t : toggles_)
    if (t->isOn()) return t;
  return nullptr;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (Toggle* t : toggles_)
    if (t->isOn()) on.push_back(t);
  return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool allowed = allowSwitchOff;
  allowSwitchOff = true;
  // The flag is raised for the loop because a toggle refuses to go off while its group forbids it.
  for (size_t i = 0; i < toggles_.size(); ++i) toggles_[i]->Set(false, notify);
  allowSwitchOff = allowed;
}

void ToggleGroup::Register(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end())
    toggles_.push_back(&toggle);
  if (started_) EnsureValidState();
}

void ToggleGroup::Unregister(Toggle& toggle) {
  std::erase(toggles_, &toggle);
}

void ToggleGroup::EnsureValidState() {
  if (!isActiveAndEnabled()) return;
  if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) toggles_.front()->SetIsOn(true);
  // With the second and fourth toggles on, the second stays on and the fourth goes off.
  if (Toggle* first = GetFirstActiveToggle()) NotifyToggleOn(*first);
}

void ToggleGroup::Start() {
  started_ = true;
  EnsureValidState();
}

void ToggleGroup::OnDestroy() {
  toggles_.clear();
}

void ToggleGroup::Fields(FieldVisitor& v) {
  v("allowSwitchOff", allowSwitchOff);
}

}  // namespace engine
