/*
 * Runs the shooter's aim, ammunition and bullet reuse. bulletPool holds the bullets created, while
 * Bullets lists the ones loaded in the magazine, in firing order. StartShooting loads the
 * magazine, aiming calls set the direction and move the spawn point, and Shoot launches the front
 * round. The shot that empties the magazine starts a timed refill, with canShoot closed until it
 * ends. Reset stops the routines and returns the pool to rest, and belongs before another
 * StartShooting.
 */
#include "match/FootPlayerController.h"

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/math/MathUtil.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "match/Bullet.h"
#include "match/BulletTrajectoryTracker.h"
#include "match/GameConstants.h"
#include "match/GamePlayController.h"

namespace {

// The indicator's up hint is the view axis: it turns in the field's plane.
engine::Quat AimRotation(engine::Vec2 direction) {
  return engine::Quat::LookRotation({direction.x, direction.y, 0}, {0, 0, 1});
}

}  // namespace

void FootPlayerController::Awake() {
  bulletPool.clear();
  Bullets.clear();
}

void FootPlayerController::Start() {
  currentShootDirection = {0, -1};
  mAudioSource = GetComponent<engine::AudioSource>();
  if (!mAnimator) mAnimator = GetComponent<engine::Animator>();
  transform().SetRotation(engine::Quat::Identity());
  // Measured once, before PlaceSpawn first moves the point, so the radius stays the one laid out
  // in the scene.
  if (bulletSpawnPosition) spawnDistance_ = bulletSpawnPosition->localPosition().Magnitude();
  PrepareBulletPool();
}

// Without a spawn point, a distance or a usable direction, the spawn point stays where it is; the
// length test also avoids dividing by nearly zero.
void FootPlayerController::PlaceSpawn(engine::Vec2 direction) {
  if (!bulletSpawnPosition || spawnDistance_ <= 0) return;
  const float length = direction.Magnitude();
  if (length < 1e-5f) return;
  // Scales the direction to the spawn distance whatever its own length: {3, 4} has length 5, so at
  // distance 2 it becomes {1.2, 1.6}.
  const engine::Vec2 out = direction * (spawnDistance_ / length);
  bulletSpawnPosition->SetLocalPosition({out.x, out.y, bulletSpawnPosition->localPosition().z});
}

void FootPlayerController::PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip) {
  if (mAudioSource) mAudioSource->PlayOneShot(clip);
}

Bullet* FootPlayerController::AddBulletToPool() {
  engine::GameObject& copy = engine().Instantiate(*bulletTemplate, &transform());
  // Being inactive is what marks a bullet as free to GetBulletFromPool.
  copy.SetActive(false);
  Bullet* bullet = copy.GetComponent<Bullet>();
  bulletPool.emplace_back(bullet);
  return bullet;
}

// Hands out the first bullet that isn't active in the scene. Loaded and flying bullets both count
// as taken, so when a refill comes while earlier shots are still in the air, the pool grows past
// its initial size.
Bullet* FootPlayerController::GetBulletFromPool() {
  for (const auto& bullet : bulletPool)
    if (bullet && !bullet->gameObject().activeInHierarchy()) return bullet.Get();
  return AddBulletToPool();
}

void FootPlayerController::PrepareBulletPool() {
  for (int i = 0; i < bulletPoolInitCount; ++i) AddBulletToPool();
}

void FootPlayerController::ResetBulletPool() {
  for (const auto& bullet : bulletPool)
    if (bullet) bullet->gameObject().SetActive(false);
}

// Appends a full magazine to Bullets without clearing it, so the list should be empty beforehand.
// Rounds are laid out 2 units apart in the magazine's space, at x = 0, 2, 4 and so on.
void FootPlayerController::setBullets() {
  const int rounds = GameConstants::Instance()->bulletRounds;
  for (int i = 0; i < rounds; ++i) {
    Bullet* bullet = GetBulletFromPool();
    engine::Transform& t = bullet->transform();
    t.SetParent(&BulletClip->transform(), true);
    t.SetLocalPosition({2.0f * static_cast<float>(i), 0, 0});
    // A loaded bullet rests in the magazine: no speed left over from its last flight.
    if (auto* body = bullet->GetComponent<engine::Rigidbody2D>()) body->SetVelocity({0, 0});
    // Must happen before the next pass of the loop: while this bullet is inactive, the pool would
    // hand out the same one again.
    bullet->gameObject().SetActive(true);
    if (auto* trail = bullet->GetComponent<engine::ParticleSystem>()) trail->Pause();
    Bullets.emplace_back(bullet);
  }
}

void FootPlayerController::StartShooting() {
  canShoot = true;
  maxBulletRounds = bulletRounds = GameConstants::Instance()->bulletRounds;
  onPlayerAmmoUpdated.Raise(1);
  // The routine waits one interval before its first shot, so the magazine loaded below is ready by
  // then. canShoot has to be true already, as the routine ends when it finds it false.
  if (GameConstants::Instance()->isShootingContinuous)
    StartRoutine("ContinuousShootRoutine", ContinuousShootRoutine());
  setBullets();
}

void FootPlayerController::Shoot() {
  if (!canShoot) return;
  if (Bullets.empty()) {
    PlayOneShot(noAmmoSound);
    return;
  }
  Bullet* bullet = Bullets.front().Get();
  Bullets.erase(Bullets.begin());
  engine::Transform& t = bullet->transform();
  // Taken out of the magazine first, so the bullet no longer moves with it.
  t.SetParent(&transform(), true);
  t.SetPosition(bulletSpawnPosition->position());
  t.SetRotation(bulletSpawnPosition->rotation());
  bullet->gameObject().SetActive(true);
  if (auto* collider = bullet->GetComponent<engine::Collider2D>()) collider->SetEnabled(true);
  bullet->Shoot(currentShootDirection, GameConstants::Instance()->bulletShootSpeed);
  ++shots_;
  --bulletRounds;
  mAnimator->SetTrigger("Throw");
  // The casts keep the fraction: after the first of 5 rounds this raises 0.8, where whole-number
  // division would give 0.
  onPlayerAmmoUpdated.Raise(static_cast<float>(bulletRounds) / static_cast<float>(maxBulletRounds));
  if (Bullets.empty()) {
    canShoot = false;
    StartRoutine("AmmoReplenishRoutine", AmmoReplenishRoutine());
  }
  PlayOneShot(throwSound);
}

// The count and the visible magazine are full again at once, but firing waits for the replenish
// time. Shoot returns early during that wait, so the new rounds stay loaded.
engine::Routine FootPlayerController::AmmoReplenishRoutine() {
  bulletRounds = maxBulletRounds;
  onPlayerAmmoUpdated.Raise(1);
  setBullets();
  if (auto* refill = BulletClip->GetComponent<engine::Animation>()) refill->Play();
  co_await engine::WaitForSeconds{GameConstants::Instance()->bulletRoundReplenishTime};
  canShoot = true;
  PlayOneShot(replenishSound);
}

// Presents each automatic shot as the last round of a magazine: with 5 rounds, listeners get 0.2,
// then 0 once Shoot has counted it down. The interval is read anew on each pass, and a false
// canShoot is noticed only after the wait.
engine::Routine FootPlayerController::ContinuousShootRoutine() {
  while (true) {
    co_await engine::WaitForSeconds{GameConstants::Instance()->bulletShootInterval};
    if (!canShoot) co_return;
    bulletRounds = 1;
    onPlayerAmmoUpdated.Raise(1.0f / static_cast<float>(maxBulletRounds));
    Shoot();
  }
}

void FootPlayerController::OnPlayerAiming(engine::Vec2 direction) {
  ChangeShootDirection(direction.Normalized());
}

// Takes the direction as given; OnPlayerAiming is the entry that normalizes it first.
void FootPlayerController::ChangeShootDirection(engine::Vec2 direction) {
  currentShootDirection = direction;
  PlaceSpawn(direction);
  // The indicator only shows the aim (shots take the direction above): unseen, it is left where
  // it points, and eases round to the aim again once drawn.
  if (!engine().presentation()) return;
  const engine::Quat target = AimRotation(direction);
  // The share of the remaining turn made this frame: at a factor of 12 and 1/60 s it is 0.2.
  // Clamping makes a frame longer than 1/12 s land on the target instead of passing it.
  const float factor = engine::Clamp01(engine().time().deltaTime * indicatorRotationLerpFactor);
  bulletDirectionIndicator->SetRotation(
      engine::Quat::Lerp(bulletDirectionIndicator->rotation(), target, factor));
}

void FootPlayerController::OnCollisionEnter2D(const engine::Collision2D& collision) {
  const engine::GameObject* other = collision.gameObject.Get();
  if (!other || !other->CompareTag(GameConstants::TAG_PLAYER_FINGER)) return;
  // Listeners to onPlayerDied run while AIActive is still set, the reverse of the order used when
  // the finger falls.
  OnPlayerDied();
  GamePlayController::Instance()->AIActive = false;
}

// Only stops the firing and tells listeners; the fall animation and sound are played separately by
// ShowEffectOnDeath.
void FootPlayerController::OnPlayerDied() {
  canShoot = false;
  onPlayerDied.Raise();
}

void FootPlayerController::ShowEffectOnDeath() {
  mAnimator->SetTrigger("Die");
  PlayOneShot(DeathSound);
}

void FootPlayerController::CelebrateOnVictory() {
  mAnimator->SetTrigger("Celebrate");
}

// Points the aim straight down, empties the magazine and makes the pooled bullets free again, back
// under this object. Firing stays off until StartShooting.
void FootPlayerController::Reset() {
  currentShootDirection = {0, -1};
  PlaceSpawn(currentShootDirection);
  bulletDirectionIndicator->SetRotation(AimRotation({0, -1}));
  mAnimator->SetTrigger("Reset");
  bulletRounds = maxBulletRounds;
  Bullets.clear();
  for (const auto& bullet : bulletPool) {
    if (!bullet) continue;
    bullet->gameObject().SetActive(false);
    bullet->transform().SetParent(&transform(), true);
  }
  canShoot = false;
  // A refill still waiting would otherwise set canShoot back to true after the reset.
  StopAllRoutines();
  ResetBulletPool();
  trajectoryTracker->Reset();
}

void FootPlayerController::Fields(engine::FieldVisitor& v) {
  v("mAnimator", mAnimator);
  v("bulletSpawnPosition", bulletSpawnPosition);
  v("bulletTemplate", bulletTemplate);
  v("bulletDirectionIndicator", bulletDirectionIndicator);
  v("trajectoryTracker", trajectoryTracker);
  v("bulletPoolInitCount", bulletPoolInitCount);
  v("indicatorRotationLerpFactor", indicatorRotationLerpFactor);
  v("noAmmoSound", noAmmoSound);
  v("replenishSound", replenishSound);
  v("throwSound", throwSound);
  v("DeathSound", DeathSound);
  v("BulletClip", BulletClip);
  v("canShoot", canShoot);
}

void FootPlayerController::Operations(engine::OperationTable& ops) {
  ops.Add("StartShooting", &FootPlayerController::StartShooting);
  ops.Add("Shoot", &FootPlayerController::Shoot);
  ops.Add("Reset", &FootPlayerController::Reset);
  ops.Add("StopShooting", &FootPlayerController::StopShooting);
  ops.Add("ShowEffectOnDeath", &FootPlayerController::ShowEffectOnDeath);
  ops.Add("CelebrateOnVictory", &FootPlayerController::CelebrateOnVictory);
  ops.Add("OnPlayerStartedAiming", &FootPlayerController::OnPlayerStartedAiming);
  ops.Add("OnPlayerFinishedAiming", &FootPlayerController::OnPlayerFinishedAiming);
}
