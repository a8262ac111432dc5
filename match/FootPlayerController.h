#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec2.h"
#include "engine/physics2d/ContactReceiver2D.h"

class Bullet;
class BulletTrajectoryTracker;

// The shooter at the top: owns the bullet pool and the visible magazine, aims, fires, refills
// on its own, may fire continuously, and falls when the finger player touches it.
class FootPlayerController : public engine::Component, public engine::ContactReceiver2D {
 public:
  engine::Ref<engine::Animator> mAnimator;
  engine::Ref<engine::Transform> bulletSpawnPosition;
  engine::Ref<engine::GameObject> bulletTemplate;
  engine::Ref<engine::Transform> bulletDirectionIndicator;
  engine::Ref<BulletTrajectoryTracker> trajectoryTracker;
  int32_t bulletPoolInitCount = 5;
  float indicatorRotationLerpFactor = 12;  // per second
  std::shared_ptr<engine::AudioClip> noAmmoSound;
  std::shared_ptr<engine::AudioClip> replenishSound;
  std::shared_ptr<engine::AudioClip> throwSound;
  std::shared_ptr<engine::AudioClip> DeathSound;
  engine::Ref<engine::GameObject> BulletClip;  // the visible magazine
  // Starts false. The match controller also writes it directly, clearing it at round over and at
  // game over.
  bool canShoot = false;

  // Each raise before game over gives the finger a point and starts a round-over sequence, so
  // raise it once per death.
  engine::Event<> onPlayerDied;
  engine::Event<float> onPlayerAmmoUpdated;

  void StartShooting();
  void Shoot();
  void OnPlayerAiming(engine::Vec2 direction);
  void ChangeShootDirection(engine::Vec2 direction);
  void Reset();
  void StopShooting() { canShoot = false; }
  void ShowEffectOnDeath();
  void CelebrateOnVictory();
  void OnPlayerStartedAiming() {}
  void OnPlayerFinishedAiming() { Shoot(); }
  void OnPlayerDied();

  Bullet* AddBulletToPool();
  Bullet* GetBulletFromPool();
  void PrepareBulletPool();
  void ResetBulletPool();
  void setBullets();

  engine::Vec2 shootDirection() const { return currentShootDirection; }
  int32_t roundsLeft() const { return bulletRounds; }
  size_t poolSize() const { return bulletPool.size(); }
  size_t loadedCount() const { return Bullets.size(); }
  int shotsFired() const { return shots_; }

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine ContinuousShootRoutine();
  engine::Routine AmmoReplenishRoutine();
  void PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip);
  // Puts the spawn point on the aim's line through the toe's middle, as far out as the scene
  // placed it, so a shot leaves along the line the aim shows.
  void PlaceSpawn(engine::Vec2 direction);

  std::vector<engine::Ref<Bullet>> bulletPool;
  std::vector<engine::Ref<Bullet>> Bullets;
  engine::Ref<engine::AudioSource> mAudioSource;
  engine::Vec2 currentShootDirection{0, -1};
  int32_t maxBulletRounds = 0;
  int32_t bulletRounds = 0;
  int shots_ = 0;
  float spawnDistance_ = 0;  // world units from the toe's middle; taken when it starts
};
