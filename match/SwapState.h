#pragma once

#include <string>

#include "engine/anim/StateBehaviour.h"

// On an animator state: switches the float parameter `parmName` between `exitSpeed` and
// `enterSpeed` each time the state's normalised time passes another multiple of `swapLength`,
// starting with `exitSpeed`. Registered with the behaviour registry as "SwapState".
class SwapState : public engine::StateBehaviour {
 public:
  std::string parmName;
  float enterSpeed = 0;
  float exitSpeed = 0;
  float swapLength = 0;  // normalised time between swaps

  void Fields(engine::FieldVisitor& v) override;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info,
                    int layerIndex) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info,
                     int layerIndex) override;

 private:
  float speed = 0;      // the value last chosen
  float swapValue = 0;  // normalised time of the next swap
};
