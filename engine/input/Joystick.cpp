/*
 * Turns one finger's press, drag and lift into values on Input's virtual axes. OnEnable subscribes
 * the three finger handlers; a press claims the finger, Follow recomputes the offset while it is
 * down, and LetGo gives it back. finger_ decides which later notices count, and each change of
 * value_ is followed by WriteAxes.
 */
#include "engine/input/Joystick.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

bool Joystick::AreaContains(Vec2 p) const {
  if (areaSize.x <= 0 || areaSize.y <= 0) return true;
  // The right and top edges are outside, so areas placed side by side never both contain a press.
  return p.x >= areaPosition.x && p.x < areaPosition.x + areaSize.x && p.y >= areaPosition.y &&
         p.y < areaPosition.y + areaSize.y;
}

void Joystick::Fields(FieldVisitor& v) {
  v("movementRange", movementRange);
  v("axesToUse", axesToUse);
  v("horizontalAxisName", horizontalAxisName);
  v("verticalAxisName", verticalAxisName);
  v("areaPosition", areaPosition);
  v("areaSize", areaSize);
}

void Joystick::OnEnable() {
  input_ = engine().GetSystem<Input>();
  if (!input_) {
    Log::Warning("Joystick on '" + gameObject().name + "' has no Input system to read.");
    return;
  }
  input_->onFingerDown.Add(this, &Joystick::OnFingerDown);
  input_->onFingerSet.Add(this, &Joystick::OnFingerSet);
  input_->onFingerUp.Add(this, &Joystick::OnFingerUp);
}

void Joystick::OnDisable() {
  if (!input_) return;
  // Needs input_ still set. Virtual axes keep their last value until written again, so without
  // this a held stick would stay deflected.
  LetGo();
  input_->onFingerDown.Remove(this, &Joystick::OnFingerDown);
  input_->onFingerSet.Remove(this, &Joystick::OnFingerSet);
  input_->onFingerUp.Remove(this, &Joystick::OnFingerUp);
  input_ = nullptr;
}

void Joystick::OnFingerDown(const Finger& finger) {
  if (isHeld() || !AreaContains(finger.screenPosition)) return;
  if (!input_->TryClaimFinger(finger.id, this)) return;
  finger_ = finger.id;
  origin_ = finger.screenPosition;
  handle_ = origin_;
  value_ = {};
  WriteAxes();
}

void Joystick::OnFingerSet(const Finger& finger) {
  if (finger.id == finger_) Follow(finger.screenPosition);
}

void Joystick::OnFingerUp(const Finger& finger) {
  if (finger.id == finger_) LetGo();
}

void Joystick::Follow(Vec2 screenPosition) {
  Vec2 offset = screenPosition - origin_;
  // Dropping the unused direction before the clamp keeps it from shortening the used one: with a
  // range of 100, a horizontal-only drag of (60, 200) reads 0.6.
  if (axesToUse == AxisOption::OnlyHorizontal) offset.y = 0;
  if (axesToUse == AxisOption::OnlyVertical) offset.x = 0;
  // At least 1, so the division below is never by zero.
  const auto range = static_cast<float>(std::max(1, movementRange));
  offset = Vec2::ClampMagnitude(offset, range);
  handle_ = origin_ + offset;
  value_ = offset / range;
  WriteAxes();
}

void Joystick::LetGo() {
  if (!isHeld()) return;
  input_->ReleaseFingerClaim(finger_, this);
  finger_ = -1;
  handle_ = origin_;
  value_ = {};
  WriteAxes();
}

// Leaves an unused axis unwritten, so another joystick can drive it.
void Joystick::WriteAxes() {
  if (axesToUse != AxisOption::OnlyVertical) input_->SetVirtualAxis(horizontalAxisName, value_.x);
  if (axesToUse != AxisOption::OnlyHorizontal) input_->SetVirtualAxis(verticalAxisName, value_.y);
}

}  // namespace engine
