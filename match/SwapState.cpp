#include "match/SwapState.h"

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
  // The operation's whole signature (GCC's and clang's alike; the browser build's library has
  // no <source_location>).
  engine::Log::Info(std::string(__PRETTY_FUNCTION__) + " >> " +
                    engine::FloatToText(info.normalizedTime));
  if (info.normalizedTime > swapValue) {
    swapValue += swapLength;
    speed = speed == enterSpeed ? exitSpeed : enterSpeed;
    animator.SetFloat(parmName, speed);
  }
}
