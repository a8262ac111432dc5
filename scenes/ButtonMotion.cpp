#include "scenes/ButtonMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"

namespace {

// Per second: the share of the way left that is covered, about 95 % in 0.1 s.
constexpr float kEaseRate = 30;

}  // namespace

void ButtonMotion::Awake() {
  if (!control) control = GetComponent<engine::Selectable>();
}

float ButtonMotion::TargetScale() const {
  const engine::Selectable* c = control.Get();
  if (!c || !c->IsInteractable()) return 1;
  if (c->isPressed()) return pressedScale;
  return c->isHovered() || c->isSelected() ? hoverScale : 1;
}

void ButtonMotion::LateUpdate() {
  const float target = TargetScale();
  if (scale_ == target) return;
  // Real time: the buttons answer the pointer the same at any game speed.
  const float step = std::min(1.0f, kEaseRate * engine().time().unscaledDeltaTime);
  scale_ += (target - scale_) * step;
  if (std::abs(target - scale_) < 0.002f) scale_ = target;
  transform().SetLocalScale({scale_, scale_, 1});
}

void ButtonMotion::Fields(engine::FieldVisitor& v) {
  v("control", control);
  v("hoverScale", hoverScale);
  v("pressedScale", pressedScale);
}
