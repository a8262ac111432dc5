#include "scenes/RenderManagerLinks.h"

#include "engine/anim/Animator.h"
#include "match/FingerPlayerController.h"
#include "match/FootPlayerController.h"
#include "match/PlayAnimation.h"
#include "match/RenderManager.h"
#include "scenes/SceneBuild.h"

namespace {

// Just under the fighters' pictures (sorting order 10) and over the aim line's (5, 6).
constexpr int kOrderShadow = 7;

// The model's own animation player, idle until a scene event asks it for a state.
PlayAnimation& Player(engine::GameObject& model) {
  if (auto* existing = model.GetComponent<PlayAnimation>()) return *existing;
  auto& player = model.AddComponent<PlayAnimation>();
  player.Clip = "Idle";
  return player;
}

// A flat dark ellipse, a little below the fighter's centre, 1.1 × 0.5 units.
engine::GameObject& Shadow(engine::GameObject& fighter) {
  engine::GameObject& shadow = SceneBuild::Child(fighter, "Shadow", {0, -0.35f, 0});
  shadow.transform().SetLocalScale({3.4f, 1.6f, 1});  // the soft disc is 0.32 units across
  SceneBuild::Picture(shadow, "particle", kOrderShadow, engine::Color(0, 0, 0, 0.28f));
  return shadow;
}

}  // namespace

void LinkRenderManager(RenderManager& render, FingerPlayerController& finger,
                       FootPlayerController& foot) {
  render.Finger = &Player(finger.mAnimator->gameObject());
  render.Toe = &Player(foot.mAnimator->gameObject());
  engine::Transform& clip = foot.BulletClip->transform();
  render.toeLife = clip.parent() ? clip.parent() : &clip;
  render.FingerShadow = &Shadow(finger.gameObject());
  render.FootShadow = &Shadow(foot.gameObject());
}
