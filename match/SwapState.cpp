/*
 * Alternates an animator parameter between two speeds while a state plays. Entering the state
 * resets the threshold and the remembered speed, and each update compares the state's normalised
 * time with that threshold.
 */
#include "match/SwapState.h"

#include <source_location>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/math/FloatText.h"

void SwapState::Fields(engine::FieldVisitor& v) {
  v("parmName", parmName);
  v("enterSpeed", enterSpeed);
  v("exitSpeed", exitSpeed);
  v("swapLength", swapLength);
}

void SwapState::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
  // The parameter keeps its value until the first swap.
  speed = enterSpeed;
  swapValue = swapLength;
}

void SwapState::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info,
                              int) {
  engine::Log::Info(std::string(std::source_location::current().function_name()) + " >> " +
                    engine::FloatToText(info.normalizedTime));
  // With swapLength 0.5, passing 0.5 sets exitSpeed and passing 1.0 sets enterSpeed. One update
  // makes at most one swap.
  if (info.normalizedTime > swapValue) {
    swapValue += swapLength;
    speed = speed == enterSpeed ? exitSpeed : enterSpeed;
    animator.SetFloat(parmName, speed);
  }
}
