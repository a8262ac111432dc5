#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Finger.h"
#include "engine/math/Vec2.h"

class FootPlayerController;

// Human control of the foot: aims by dragging over an on-screen control (swipe mode) or with the
// foot's horizontal axis, and fires when a finger is lifted over a control.
class FootPlayerInputController : public engine::Component {
 public:
  static constexpr const char* kHorizontal = "Horizontal_Foot";

  void OnUserFingerDown(const engine::Finger& finger);
  void OnUserFingerHold(const engine::Finger& finger);
  void OnUserFingerUp(const engine::Finger& finger);

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  engine::Ref<FootPlayerController> playerController;
  engine::Vec2 input{0, -1};
  engine::Vec2 dragDirection;
  engine::Vec2 dragStartPos;
  bool subscribed_ = false;
};
