#pragma once

#include <cstdint>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The countdown before every round. It keeps no time of its own: StartCountDown fires the
// animator's "StartCountDown" trigger, and the animation's last frame calls OnCountDownEndEvent
// (an event in the clip, bound by that name), which runs the stored callback. A timer runs beside
// the event: when a broken clip or controller never sends it, the callback runs anyway after
// kFallbackSeconds (with a warning), so the match is never left waiting.
class CountDownEnd : public engine::Component {
 public:
  static constexpr const char* kStartTrigger = "StartCountDown";
  // Scaled seconds: the clip's 3 s and a second to spare.
  static constexpr float kFallbackSeconds = 4.0f;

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
  engine::Routine FallbackRoutine(uint64_t countdown);

  std::function<void()> onCountDownCompleted;
  bool waitingForEvent_ = false;
  uint64_t countdowns_ = 0;  // countdowns started; a timer acts only for the latest
};
