#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"

class FingerPlayerController;

// Human control of the finger: the on-screen joystick's axes, else the keyboard's.
class FingerPlayerInputController : public engine::Component {
 public:
  static constexpr const char* kHorizontal = "Horizontal_Finger";
  static constexpr const char* kVertical = "Vertical_Finger";

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<FingerPlayerController> playerController;
  engine::Vec2 input;
};
