#pragma once

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/physics2d/ContactReceiver2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

class FingerPlayerInputController;

// The runner: moves and turns under the human's or the computer's direction, takes bullet
// damage, falls, kicks and resets.
class FingerPlayerController : public engine::Component, public engine::ContactReceiver2D {
 public:
  engine::Ref<engine::Transform> mTransform;  // the model; only it turns
  engine::Ref<engine::Animator> mAnimator;
  engine::Ref<engine::SpriteRenderer> playerDeathIndicator;  // opacity = 1 − health
  engine::Ref<engine::ParticleSystem> slash;
  engine::Ref<engine::ParticleSystem> Contact;
  engine::Ref<engine::GameObject> Dizzy;
  std::shared_ptr<engine::AudioClip> runSound;
  std::shared_ptr<engine::AudioClip> hitSound;
  std::shared_ptr<engine::AudioClip> dieSound;
  std::shared_ptr<engine::AudioClip> KickSound;

  engine::Event<float> onPlayerHealthUpdated;
  engine::Event<> onPlayerDied;

  float GetPlayerHealth() const { return playerHealth; }
  engine::Vec2 lastSpeed() const { return speed; }

  // Called once a frame, from Update, by whichever control runs the fighter.
  void Move(engine::Vec2 direction) { Move(direction, 1); }
  // The same at `speedScale` × the running speed (the computer's difficulty).
  void Move(engine::Vec2 direction, float speedScale);
  void Reset();
  void AllowMovement(bool enable);
  void OnPlayerHit(float damage);
  void OnPlayerDied();
  void ShowKickAnimation(engine::Vec3 target);
  void ShowEffectOnHit(bool show);
  void ShowEffectOnDeath(bool show);
  void ShowEffectOnRun(bool show);

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void ApplyIndicatorOpacity(float opacity);
  // Turns the model to look along `direction` (in the field's plane).
  void Face(engine::Vec2 direction);

  float movementSpeed = 0;
  engine::Ref<engine::AudioSource> mAudioSource;
  engine::Ref<engine::Rigidbody2D> mRigidBody;
  engine::Ref<FingerPlayerInputController> userInputController;
  float playerHealth = 0;
  engine::Vec3 initPos;
  engine::Quat initRot;
  engine::Color initDeathColor;
  engine::Vec2 movement;
  engine::Vec2 speed;
  bool movedThisFrame_ = false;
  engine::Vec2 lastRun_;  // the last direction it ran in
  // It ran without presentation: the model still faces the way it did before.
  bool facingBehind_ = false;
};
