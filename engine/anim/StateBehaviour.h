#pragma once

#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/FieldVisitor.h"

namespace engine {

class Animator;

// Game code attached to a state of an animator controller. The controller's data names the
// behaviour by its registered type (StateBehaviourRegistry) and gives its field values; every
// Animator makes its own instances. Calls come from the animator's evaluation, once a frame:
// OnStateEnter in the evaluation that enters the state, OnStateUpdate in each later one while
// the state plays, OnStateExit in the one that leaves it.
class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;

  // Fields set from the controller's data.
  virtual void Fields(FieldVisitor&) {}

  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
  virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
};

}  // namespace engine
