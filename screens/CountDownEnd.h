#pragma once

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The countdown before every round. It keeps no time of its own: StartCountDown fires the
// animator's "StartCountDown" trigger, and the animation's last frame calls OnCountDownEndEvent
// (an event in the clip, bound by that name), which runs the stored callback.
class CountDownEnd : public engine::Component {
 public:
  static constexpr const char* kStartTrigger = "StartCountDown";

  // Left unset, it takes the animator on its own object when it becomes active.
  engine::Ref<engine::Animator> countDownAnimator;

  // Replaces any earlier callback, then starts the animation. Returns at once.
  void StartCountDown(std::function<void()> callback);
  // Runs the stored callback, which stays stored; nothing before the first StartCountDown.
  void OnCountDownEndEvent();

  void Fields(engine::FieldVisitor& v) override { v("countDownAnimator", countDownAnimator); }
  void Operations(engine::OperationTable& ops) override;

 protected:
  void OnEnable() override;

 private:
  std::function<void()> onCountDownCompleted;
};
