#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

class Bullet;

// Dresses a bullet for its type each time it is loaded: the type's picture from the catalogue
// (GameData.bulletTypes) on the bullet's picture, and the type's trail. Sits on the bullet's
// object beside the Bullet, which draws the type when it is shown; the look follows at once when
// it comes after the Bullet, else at the end of the frame (before anything is drawn).
class BulletLook : public engine::Component {
 public:
  // How one bullet type looks in flight and where it ends. Sizes in world units, times in
  // seconds; the colours are the content's palette.
  struct Look {
    engine::Color trailStart;
    engine::Color trailEnd;
    float trailSize;
    float trailLifetime;
    float trailRate;  // particles a second
    engine::ParticleShape trailShape;
    engine::Color impactStart;
    engine::Color impactEnd;
    int impactBurst;  // particles at once
    float impactSpeed;
    float impactSize;
    engine::ParticleShape impactShape;
  };

  static constexpr int kLookCount = 3;
  // The look of type `type`; types past the table wrap round it, negative ones read as 0.
  static const Look& ForType(int type);
  // Sets a trail or a hit effect's burst to the look of `type`.
  static void DressTrail(engine::ParticleSystem& trail, int type);
  static void DressImpact(engine::ParticleSystem& burst, int type);

  engine::Ref<engine::SpriteRenderer> picture;  // the object's own renderer when unset
  engine::Ref<engine::ParticleSystem> trail;    // the object's own particle effect when unset

  // Dresses the bullet as type `type` now. A type the catalogue has no picture for keeps the
  // current picture.
  void Apply(int type);
  // The type last applied; -1 before the first.
  int appliedType() const { return applied_; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  engine::Ref<Bullet> bullet_;
  int applied_ = -1;
};
