#include "screens/CountDownEnd.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void CountDownEnd::OnEnable() {
  if (!countDownAnimator) countDownAnimator = GetComponent<engine::Animator>();
}

void CountDownEnd::StartCountDown(std::function<void()> callback) {
  onCountDownCompleted = std::move(callback);
  waitingForEvent_ = true;
  // Earlier timers see a newer countdown and end without acting (none is stopped here: this may
  // run inside one of them).
  StartRoutine(FallbackRoutine(++countdowns_));
  if (countDownAnimator) {
    countDownAnimator->SetTrigger(kStartTrigger);
  } else {
    engine::Log::Warning("CountDownEnd on " + gameObject().name +
                         ": no animator; the round starts after the fallback timer");
  }
}

engine::Routine CountDownEnd::FallbackRoutine(uint64_t countdown) {
  co_await engine::WaitForSeconds{kFallbackSeconds};
  if (!waitingForEvent_ || countdown != countdowns_) co_return;
  engine::Log::Warning("CountDownEnd on " + gameObject().name +
                       ": the countdown animation sent no end event; the round starts anyway");
  OnCountDownEndEvent();
}

void CountDownEnd::OnCountDownEndEvent() {
  waitingForEvent_ = false;
  if (!onCountDownCompleted) return;
  // Run a copy: the callback may start the next countdown, replacing the stored one mid-call.
  const std::function<void()> callback = onCountDownCompleted;
  callback();
}

void CountDownEnd::Operations(engine::OperationTable& ops) {
  ops.Add("OnCountDownEndEvent", &CountDownEnd::OnCountDownEndEvent);
}
