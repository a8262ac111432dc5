/*
 * Passes a call made by operation name on to the event's subscribers.
 */
#include "match/AnimationEventHolder.h"

void AnimationEventHolder::OnAnimationEvent() {
  onAnimationEvent.Raise();
}

void AnimationEventHolder::Operations(engine::OperationTable& ops) {
  ops.Add("OnAnimationEvent", &AnimationEventHolder::OnAnimationEvent);
}
