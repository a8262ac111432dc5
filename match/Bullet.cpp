/*
 * Runs one shot of an object that is hidden afterwards, not destroyed. Enabling it picks the
 * bullet type, Shoot pushes the body and starts the life timer, and either a hit or the timer ends
 * in Dispose.
 */
#include "match/Bullet.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/render/ParticleSystem.h"
#include "match/GameConstants.h"
#include "match/GameData.h"
#include "match/GamePlayController.h"

void Bullet::Awake() {
  mRigidbody = GetComponent<engine::Rigidbody2D>();
}

void Bullet::OnEnable() {
  StopAllRoutines();
  auto data = GameData::Instance();
  const int types = data ? static_cast<int>(data->bulletTypes.size()) : 1;
  bulletTypeIndex = engine().random().Range(0, types);
}

void Bullet::Shoot(engine::Vec2 direction, float speed) {
  mRigidbody->AddForce(direction * speed, engine::ForceMode2D::Impulse);
  if (auto* trail = GetComponent<engine::ParticleSystem>()) trail->Play();
  StartRoutine("BulletLifeRoutine", BulletLifeRoutine());
}

engine::Routine Bullet::BulletLifeRoutine() {
  co_await engine::WaitForSeconds{GameConstants::Instance()->bulletLifeTime};
  Dispose();
}

void Bullet::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::GameObject* other = collision.gameObject.Get();
  if (!other) return;
  // Hits on objects with other tags leave the bullet flying until its life time runs out.
  if (other->CompareTag(GameConstants::TAG_COVER) ||
      other->CompareTag(GameConstants::TAG_PLAYER_FINGER))
    Dispose();
}

void Bullet::Dispose() {
  if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
  // After a hit the life timer is still pending and must not run on into a later shot.
  StopAllRoutines();
  gameObject().SetActive(false);
  GamePlayController::Instance()->PlayHitEffect(bulletTypeIndex, transform().position());
}
