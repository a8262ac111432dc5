#include "match/PlayAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

void PlayAnimation::Start() {
  if (PlayOnAwake) PlayClip();
}

void PlayAnimation::Play(const std::string& clip) {
  Clip = clip;
  PlayClip();
}

void PlayAnimation::PlayClip() {
  // An object without an animator is a set-up fault: the handle throws and the loop reports it.
  engine::Ref<engine::Animator>(GetComponent<engine::Animator>())->Play(Clip);
}

void PlayAnimation::Fields(engine::FieldVisitor& v) {
  v("Clip", Clip);
  v("PlayOnAwake", PlayOnAwake);
}

void PlayAnimation::Operations(engine::OperationTable& ops) {
  ops.Add("Play", &PlayAnimation::Play);
}
