#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {
class Image;
class Joystick;
class RectTransform;
}  // namespace engine

// Shows an on-screen stick and keeps its touch area on a UI rectangle: the stick takes presses
// in the rectangle's screen area whatever the window's size, and its base and knob are drawn
// where the thumb went down and where it is now. While no thumb holds it, the base rests faintly
// at `restPosition` (in the rectangle's own units) to show where to press. While the computer
// plays this stick's side (`computerPlayer` is on) the stick is not shown at all. Without
// presentation only the touch area is kept up; the pictures are left as they are.
class JoystickView : public engine::Component {
 public:
  engine::Ref<engine::Joystick> joystick;
  engine::Ref<engine::RectTransform> area;
  engine::Ref<engine::Image> base;
  engine::Ref<engine::Image> knob;
  engine::Vec2 restPosition;
  float idleAlpha = 0.35f;
  // For the foot's stick: aiming by swipe needs no stick, so it stays out of sight then.
  bool hideWhileSwiping = false;
  // The side's computer player; while it is on, no human holds this stick. May be left unset.
  engine::Ref<engine::Component> computerPlayer;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void LateUpdate() override;

 private:
  // The screen size the stick's area was last worked out for.
  bool placed_ = false;
  int placedWidth_ = 0;
  int placedHeight_ = 0;
};
