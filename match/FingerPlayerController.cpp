/*
 * Turns a direction from the human's or the computer's control into movement, facing, animation
 * and run sound, and keeps the fighter's health. A control calls Move from Update; LateUpdate then
 * checks whether that happened and silences the run sound if not. A bullet contact goes through
 * OnPlayerHit, which lowers health, tells listeners and, at zero, leads to OnPlayerDied. Reset
 * restores what Start recorded, so Start has to run first.
 */
#include "match/FingerPlayerController.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/platform/PlatformServices.h"
#include "match/FingerPlayerInputController.h"
#include "match/GameConstants.h"
#include "match/GameMode.h"
#include "match/GamePlayController.h"

// Records the pose and indicator colour that Reset and ApplyIndicatorOpacity build on. Health is
// still 0 after this, so OnPlayerHit ignores hits until Reset sets it to 1.
void FingerPlayerController::Start() {
  initPos = transform().position();
  initRot = mTransform->rotation();
  initDeathColor = playerDeathIndicator->color;
  mRigidBody = GetComponent<engine::Rigidbody2D>();
  userInputController = GetComponent<FingerPlayerInputController>();
  mAudioSource = GetComponent<engine::AudioSource>();
  movementSpeed = GameConstants::Instance()->fingerPlayerMovementSpeed;
}

void FingerPlayerController::Move(engine::Vec2 direction, float speedScale) {
  movedThisFrame_ = true;
  movement = direction.Normalized();
  // movement has length 1 or 0, so a diagonal or half-pushed stick runs at full speed: {3, 4}
  // becomes {0.6, 0.8}, and a movementSpeed of 2 at scale 0.5 gives 1 unit a second.
  speed = movement * (movementSpeed * speedScale);
  const float dt = engine().time().deltaTime;
  // The step follows this object's own axes, while turning is done on the model, so facing doesn't
  // bend the path.
  transform().Translate(engine::Vec3(speed * dt), engine::Space::Self);
  // The model's facing is only seen (nothing the match decides reads it): without presentation
  // it is left as it is, and turned the way the fighter last ran once drawing is back.
  const bool running = movement != engine::Vec2::Zero();
  if (running) lastRun_ = movement;
  // A pending turn is also made up while standing, so a fighter that stopped unseen faces its last
  // run once drawing resumes.
  if (running || facingBehind_) {
    if (engine().presentation())
      Face(lastRun_);
    else
      facingBehind_ = true;
  }
  mAnimator->SetFloat("Speed", speed.Magnitude());
  ShowEffectOnRun(movement != engine::Vec2::Zero());
}

void FingerPlayerController::Face(engine::Vec2 direction) {
  mTransform->SetRotation(
      engine::Quat::LookRotation({direction.x, direction.y, 0}, mTransform->up()));
  facingBehind_ = false;
}

void FingerPlayerController::LateUpdate() {
  // Nothing ran the fighter this frame (its control switched off by a fall, a held round, the
  // end of the match): it stands, so its running is no longer heard.
  if (!movedThisFrame_) ShowEffectOnRun(false);
  // Cleared after the check, so the next frame's Move has to set it again.
  movedThisFrame_ = false;
}

// Switches only the human's input component. A finger run by the computer is left alone here,
// since it is stopped through AIActive instead.
void FingerPlayerController::AllowMovement(bool enable) {
  const auto mode = GameMode::Instance();
  auto match = GamePlayController::Instance();
  const bool humanRuns = !mode->vsAI || (match && match->FingerSelected);
  if (humanRuns && userInputController) userInputController->SetEnabled(enable);
}

void FingerPlayerController::OnCollisionEnter2D(const engine::Collision2D& collision) {
  const engine::GameObject* other = collision.gameObject.Get();
  if (other && other->CompareTag(GameConstants::TAG_BULLET))
    OnPlayerHit(GameConstants::Instance()->bulletDamage);
}

void FingerPlayerController::ApplyIndicatorOpacity(float opacity) {
  initDeathColor.a = opacity;
  playerDeathIndicator->color = initDeathColor;
}

// Health runs from 1 down to 0, and a fallen fighter takes no more hits. With damage 0.25, the
// first hit leaves 0.75 and an indicator opacity of 0.25; the fourth reaches 0 and plays the fall
// instead of the hit animation.
void FingerPlayerController::OnPlayerHit(float damage) {
  if (playerHealth <= 0) return;
  if (mAudioSource) mAudioSource->PlayOneShot(hitSound);
  if (Dizzy && !Dizzy->activeSelf()) Dizzy->SetActive(true);
  playerHealth -= damage;
  ApplyIndicatorOpacity(1 - playerHealth);
  onPlayerHealthUpdated.Raise(playerHealth);
  if (playerHealth <= 0) {
    // Switched off before OnPlayerDied, so listeners to onPlayerDied already find the computer's
    // control stopped.
    GamePlayController::Instance()->AIActive = false;
    OnPlayerDied();
  } else {
    mAnimator->SetTrigger("Hit");
  }
}

void FingerPlayerController::OnPlayerDied() {
  if (mAudioSource) mAudioSource->PlayOneShot(dieSound);
  AllowMovement(false);
  mRigidBody->SetVelocity({0, 0});
  mAnimator->SetTrigger("Die");
  onPlayerDied.Raise();
}

void FingerPlayerController::ShowKickAnimation(engine::Vec3 target) {
  const engine::Vec3 from = mTransform->position();
  const engine::Vec3 toward{target.x - from.x, target.y - from.y, 0};
  // A target straight at the model's position gives no direction to look along, so the facing is
  // kept.
  if (toward.SqrMagnitude() > 0) {
    mTransform->SetRotation(engine::Quat::LookRotation(toward, mTransform->up()));
    // Drops any turn still owed from running unseen; otherwise the next Move would turn the model
    // away from the kick.
    facingBehind_ = false;
  }
  mAnimator->SetTrigger("Kick");
  if (mAudioSource) mAudioSource->PlayOneShot(KickSound);
}

void FingerPlayerController::ShowEffectOnHit(bool) {
  if (auto* platform = engine().GetSystem<engine::PlatformServices>()) platform->device().Vibrate();
}

void FingerPlayerController::ShowEffectOnDeath(bool) {}

void FingerPlayerController::ShowEffectOnRun(bool show) {
  // Running is heard: the source loops the run sound while the fighter moves.
  if (!mAudioSource) return;
  // Move calls this each frame, so the clip is assigned and started only when needed; the loop
  // would otherwise begin again every frame.
  if (show) {
    if (mAudioSource->clip != runSound) mAudioSource->clip = runSound;
    mAudioSource->loop = true;
    if (mAudioSource->clip && !mAudioSource->isPlaying()) mAudioSource->Play();
  } else if (mAudioSource->clip) {
    mAudioSource->clip = nullptr;
  }
}

// Puts the fighter back at its starting pose with full health. A human-run finger is left with its
// input off, so it needs AllowMovement(true) before it can run again.
void FingerPlayerController::Reset() {
  StopAllRoutines();
  transform().SetPosition(initPos);
  mTransform->SetRotation(initRot);
  // The restored rotation must stand, so a turn still owed from before the reset is dropped.
  facingBehind_ = false;
  if (Dizzy) Dizzy->SetActive(false);
  AllowMovement(false);
  movement = engine::Vec2::Zero();
  ShowEffectOnRun(false);
  mRigidBody->SetVelocity({0, 0});
  mAnimator->SetFloat("Speed", 0);
  mAnimator->SetTrigger("Reset");
  playerHealth = 1;
  onPlayerHealthUpdated.Raise(1);
  ApplyIndicatorOpacity(0);
}

void FingerPlayerController::Fields(engine::FieldVisitor& v) {
  v("mTransform", mTransform);
  v("mAnimator", mAnimator);
  v("playerDeathIndicator", playerDeathIndicator);
  v("slash", slash);
  v("Contact", Contact);
  v("Dizzy", Dizzy);
  v("runSound", runSound);
  v("hitSound", hitSound);
  v("dieSound", dieSound);
  v("KickSound", KickSound);
}

void FingerPlayerController::Operations(engine::OperationTable& ops) {
  ops.Add("Reset", &FingerPlayerController::Reset);
  ops.Add("AllowMovement", &FingerPlayerController::AllowMovement);
  ops.Add("OnPlayerDied", &FingerPlayerController::OnPlayerDied);
  ops.Add("ShowEffectOnHit", &FingerPlayerController::ShowEffectOnHit);
  ops.Add("ShowEffectOnDeath", &FingerPlayerController::ShowEffectOnDeath);
}
