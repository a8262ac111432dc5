#include "screens/CountDownEnd.h"

#include <utility>

#include "engine/core/GameObject.h"

void CountDownEnd::OnEnable() {
  if (!countDownAnimator) countDownAnimator = GetComponent<engine::Animator>();
}

void CountDownEnd::StartCountDown(std::function<void()> callback) {
  onCountDownCompleted = std::move(callback);
  countDownAnimator->SetTrigger(kStartTrigger);
}

void CountDownEnd::OnCountDownEndEvent() {
  if (!onCountDownCompleted) return;
  // Run a copy: the callback may start the next countdown, replacing the stored one mid-call.
  const std::function<void()> callback = onCountDownCompleted;
  callback();
}

void CountDownEnd::Operations(engine::OperationTable& ops) {
  ops.Add("OnCountDownEndEvent", &CountDownEnd::OnCountDownEndEvent);
}
