#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/input/Finger.h"
#include "engine/math/Vec2.h"

namespace engine {

class Input;

// An on-screen stick. A press that starts inside its area takes that one finger (the mouse or a
// touch; other joysticks cannot have it) and the handle follows it, at most `movementRange`
// pixels from where the press began. The offset is written to the named virtual axes as −1..1;
// on release the handle springs back and the axes read 0. Several joysticks can be held at once,
// each by its own finger, so two players can share a device.
//
// It follows the Input system's finger notices, which come before any Update, so a reader sees
// this frame's value in its own Update.
class Joystick final : public Component {
 public:
  enum class AxisOption { Both, OnlyHorizontal, OnlyVertical };

  int movementRange = 100;  // pixels
  AxisOption axesToUse = AxisOption::Both;
  std::string horizontalAxisName = "Horizontal";
  std::string verticalAxisName = "Vertical";
  // The screen rectangle that takes presses, pixels from the bottom left. A size of zero in
  // either direction means the whole screen.
  Vec2 areaPosition;
  Vec2 areaSize;

  void SetArea(Vec2 position, Vec2 size) {
    areaPosition = position;
    areaSize = size;
  }
  bool AreaContains(Vec2 screenPosition) const;

  bool isHeld() const { return finger_ >= 0; }
  // The finger holding it, or −1.
  int fingerId() const { return finger_; }
  // Where the press began; the handle rests here.
  Vec2 origin() const { return origin_; }
  Vec2 handlePosition() const { return handle_; }
  // −1..1 on each used axis; 0 on an unused one.
  Vec2 value() const { return value_; }

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnFingerDown(const Finger& finger);
  void OnFingerSet(const Finger& finger);
  void OnFingerUp(const Finger& finger);
  void Follow(Vec2 screenPosition);
  void LetGo();
  void WriteAxes();

  Input* input_ = nullptr;
  int finger_ = -1;
  Vec2 origin_;
  Vec2 handle_;
  Vec2 value_;
};

}  // namespace engine
