#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Selectable;
}

// The game's button feel: a control grows a little while the pointer rests on it or the keyboard
// has selected it, and sinks while it is pressed, easing between the two in a tenth of a second.
// (The pressed tint comes from the control's own colours.)
class ButtonMotion : public engine::Component {
 public:
  engine::Ref<engine::Selectable> control;  // the one on this object if unset
  float hoverScale = 1.06f;
  float pressedScale = 0.95f;

  // The scale the control is heading for in its present state.
  float TargetScale() const;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  float scale_ = 1;
};
