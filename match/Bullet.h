#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/physics2d/ContactReceiver2D.h"
#include "engine/physics2d/Rigidbody2D.h"

// One projectile of the foot player: pooled, shown in the magazine, fired with an impulse, ended
// by its lifetime, a cover or the finger player, where its type's hit effect shows.
class Bullet : public engine::Component, public engine::ContactReceiver2D {
 public:
  // Applies direction × speed as an instantaneous impulse, starts the trail and the lifetime.
  void Shoot(engine::Vec2 direction, float speed);
  // Collider off, routines stopped, hidden, hit effect shown where it is.
  void Dispose();

  int32_t typeIndex() const { return bulletTypeIndex; }

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  engine::Routine BulletLifeRoutine();

  engine::Ref<engine::Rigidbody2D> mRigidbody;
  int32_t bulletTypeIndex = 0;
};
