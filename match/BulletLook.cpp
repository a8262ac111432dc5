/*
 * Turns a bullet's type number into colours, sizes and rates from one constant table and copies
 * them into particle systems. Awake finds the parts, OnEnable applies the look, and LateUpdate
 * applies it again when the bullet's type differs from the last one applied. The static functions
 * hold no state, so an effect on another object can be dressed from the same table.
 */
#include "match/BulletLook.h"

#include <cstddef>

#include "engine/core/GameObject.h"
#include "match/Bullet.h"
#include "match/GameData.h"

namespace {

// The palette of the content generator (tools/content/palette.py), as 0..1 channels.
constexpr engine::Color Rgb(int r, int g, int b, float a = 1) {
  // Maps a byte channel to 0..1: 79 becomes about 0.31. Alpha is already a fraction and passes
  // unchanged.
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
          static_cast<float>(b) / 255.0f, a};
}
constexpr engine::Color kCream = Rgb(246, 241, 231);
constexpr engine::Color kGold = Rgb(255, 198, 58);
constexpr engine::Color kRed = Rgb(255, 79, 94);

using Shape = engine::ParticleShape;

// 0 the gold ball: a warm round trail, a round pop. 1 the sky crystal: a thin glittering trail,
// a spray of square shards. 2 the red throwing star: a broad short trail, a slow heavy burst.
constexpr BulletLook::Look kLooks[BulletLook::kLookCount] = {
    {Rgb(255, 198, 58, 0.85f), Rgb(255, 79, 94, 0), 0.20f, 0.30f, 45, Shape::Disc,  //
     kGold, Rgb(255, 79, 94, 0), 18, 3.5f, 0.22f, Shape::Disc},
    {Rgb(246, 241, 231, 0.9f), Rgb(70, 184, 240, 0), 0.11f, 0.22f, 80, Shape::Square,  //
     kCream, Rgb(70, 184, 240, 0), 26, 5.0f, 0.13f, Shape::Square},
    {Rgb(255, 79, 94, 0.8f), Rgb(255, 198, 58, 0), 0.26f, 0.18f, 35, Shape::Disc,  //
     kRed, Rgb(255, 198, 58, 0), 12, 2.4f, 0.32f, Shape::Disc},
};

}  // namespace

const BulletLook::Look& BulletLook::ForType(int type) {
  // Type 4 gives 4 % 3 = 1. The sign is tested first because % keeps a negative sign and would
  // index before the table.
  return kLooks[type < 0 ? 0 : type % kLookCount];
}

void BulletLook::DressTrail(engine::ParticleSystem& trail, int type) {
  const Look& look = ForType(type);
  trail.startColor = look.trailStart;
  trail.endColor = look.trailEnd;
  trail.startSize = look.trailSize;
  // A particle shrinks to a tenth over its life, for type 0 from 0.20 to 0.02.
  trail.endSize = look.trailSize * 0.1f;
  trail.startLifetime = look.trailLifetime;
  trail.emissionRate = look.trailRate;
  trail.shape = look.trailShape;
}

// Lifetime and emission rate are not set here, so the effect keeps its own.
void BulletLook::DressImpact(engine::ParticleSystem& burst, int type) {
  const Look& look = ForType(type);
  burst.startColor = look.impactStart;
  burst.endColor = look.impactEnd;
  burst.burstCount = look.impactBurst;
  burst.startSpeed = look.impactSpeed;
  burst.startSize = look.impactSize;
  burst.endSize = look.impactSize * 0.1f;
  burst.shape = look.impactShape;
}

void BulletLook::Awake() {
  bullet_ = GetComponent<Bullet>();
  if (!picture) picture = GetComponent<engine::SpriteRenderer>();
  if (!trail) trail = GetComponent<engine::ParticleSystem>();
}

void BulletLook::OnEnable() {
  if (!bullet_) bullet_ = GetComponent<Bullet>();  // added after this one
  if (bullet_) Apply(bullet_->typeIndex());
}

void BulletLook::LateUpdate() {
  if (bullet_ && bullet_->typeIndex() != applied_) Apply(bullet_->typeIndex());
}

void BulletLook::Apply(int type) {
  // Recorded even when no picture or trail is found, else LateUpdate would apply the same type
  // again every frame.
  applied_ = type;
  if (engine::SpriteRenderer* renderer = picture.Get()) {
    auto data = GameData::Instance();
    // The catalogue does not wrap as ForType does: a type past its end keeps the picture but still
    // gets a wrapped trail.
    if (data && type >= 0 && static_cast<size_t>(type) < data->bulletTypes.size()) {
      if (const auto& sprite = data->bulletTypes[static_cast<size_t>(type)].sprite)
        renderer->SetSprite(sprite);
    }
  }
  if (engine::ParticleSystem* effect = trail.Get()) DressTrail(*effect, type);
}

void BulletLook::Fields(engine::FieldVisitor& v) {
  v("picture", picture);
  v("trail", trail);
}
