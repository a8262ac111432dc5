/*
 * Keeps a value within its range and mirrors it in the anchors of the fill and handle rectangles.
 * A pointer position becomes a fraction along track() and then a value; changes of range or
 * rounding run the current value through Set again. Set stores the value and moves the parts
 * before it notifies, so listeners find the slider already updated.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Clamped(float v) const {
  // min_ may be larger than max_, so the bounds are sorted first: a slider from 10 to 0 clamps to
  // 0..10 as well.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = Clamp(v, lo, hi);
  if (whole_) v = std::nearbyint(v);  // the default rounding: halves to even
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Clamped(v);
  // Compared after clamping, so dragging on past an end raises no further notices.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (!notify) return;
  const OpArg argument(v);
  // The bound calls run before the code listeners. Both get the value set here, even when one of
  // them sets the slider again.
  InvokeAll(*this, onValueChangedCalls, &argument);
  engine().Guarded(this, "onValueChanged", [this, v] { onValueChanged.Raise(v); });
}

float Slider::normalizedValue() const {
  if (min_ == max_) return 0;
  return InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float t) {
  t = Clamp01(t);
  // The end is taken directly, so rounding in the interpolation cannot leave the value just short
  // of max_.
  SetValue(t >= 1 ? max_ : LerpUnclamped(min_, max_, t));
}

void Slider::SetMinValue(float v) {
  min_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
  // Set leaves the parts alone when the value stays the same, yet its fraction has moved: 5 lies
  // at 0.5 in 0..10 and at 0.25 in 0..20.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
  whole_ = whole;
  Set(value_, true);
  UpdateVisuals();
}

bool Slider::horizontal() const {
  return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
}

bool Slider::reversed() const {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

RectTransform* Slider::track() const {
  // The handle's parent is tried before the fill's. The parent is what counts, because the anchors
  // set in UpdateVisuals are fractions of it.
  for (const Ref<RectTransform>* part : {&handleRect, &fillRect}) {
    if (RectTransform* rt = part->Get()) {
      if (Transform* parent = rt->transform().parent())
        if (auto* area = parent->gameObject().GetComponent<RectTransform>()) return area;
    }
  }
  return GetComponent<RectTransform>();
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  // RightToLeft at 0.3 puts the handle at 0.7 and the fill from 0.7 to 1.
  const float at = reversed() ? 1 - t : t;
  const bool h = horizontal();
  auto axis = [h](Vec2& v) -> float& { return h ? v.x : v.y; };
  if (RectTransform* fill = fillRect.Get()) {
    axis(fill->anchorMin) = reversed() ? at : 0;
    axis(fill->anchorMax) = reversed() ? 1 : at;
  }
  if (RectTransform* handle = handleRect.Get()) {
    axis(handle->anchorMin) = at;
    axis(handle->anchorMax) = at;
  }
}

void Slider::SetFromPointer(Vec2 screen) {
  RectTransform* area = track();
  if (!area) return;
  Vec2 local;
  if (!area->ScreenPointToLocalPoint(screen, local)) return;
  // Takes off the grab offset, so the handle's centre keeps its distance from the pointer during a
  // drag.
  local -= grabOffset_;
  const Rect r = area->rect();
  float t = horizontal() ? (r.width != 0 ? (local.x - r.xMin()) / r.width : 0)
                         : (r.height != 0 ? (local.y - r.yMin()) / r.height : 0);
  t = Clamp01(t);
  SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (!IsInteractable()) return;
  // Cleared at each press, so a press on the track does not inherit the offset of an earlier grab.
  grabOffset_ = {};
  RectTransform* handle = handleRect.Get();
  Vec2 local;
  if (handle && handle->ScreenPointInRectangle(data.position) &&
      handle->ScreenPointToLocalPoint(data.position, local)) {
    grabOffset_ = local - handle->rect().center();  // a grab on the handle does not jump
    return;
  }
  SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
  if (IsInteractable()) SetFromPointer(data.position);
}

float Slider::keyStep() const {
  // The step keeps the sign of the range, and whole numbers move by at least 1: from 10 down to 0
  // it is -0.5, which becomes -1.
  const float step = (max_ - min_) / 20;
  if (!whole_) return step;
  return std::copysign(std::max(1.0f, std::round(std::fabs(step))), step);
}

bool Slider::OnMoveKey(MoveDirection direction) {
  const bool along = horizontal()
                         ? direction == MoveDirection::Left || direction == MoveDirection::Right
                         : direction == MoveDirection::Up || direction == MoveDirection::Down;
  if (!along) return false;
  // Towards maxValue: right or up, unless the slider runs the other way.
  const bool towardsEnd = direction == MoveDirection::Right || direction == MoveDirection::Up;
  if (IsInteractable()) SetValue(value_ + (towardsEnd != reversed() ? keyStep() : -keyStep()));
  // True even when the slider is not interactable or already at its end, so a key along its axis
  // does not move the selection away.
  return true;
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Fields hands out value_ and the range directly, without Set, so the parts are placed here to
  // match.
  UpdateVisuals();
}

void Slider::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("minValue", min_);
  v("maxValue", max_);
  v("wholeNumbers", whole_);
  v("value", value_);
  v("direction", direction);
  v("fillRect", fillRect);
  v("handleRect", handleRect);
  v("onValueChangedCalls", onValueChangedCalls);
}

}  // namespace engine
