/*
 * Scales a sprite's height and opacity against the values it had at the start. Awake takes the
 * sprite's height as the full length and its alpha as full opacity, so it must run before the
 * other calls.
 */
#include "match/BulletTrajectoryTracker.h"

#include "engine/core/GameObject.h"

void BulletTrajectoryTracker::Awake() {
  if (!mSprite) mSprite = GetComponent<engine::SpriteRenderer>();
  spriteSize = mSprite->size();
  spriteColor = mSprite->color;
  initSpriteAlpha = spriteColor.a;
  maxTileWidth = spriteSize.y;
}

void BulletTrajectoryTracker::UpdateTracker(float amount) {
  spriteSize = {mSprite->size().x, maxTileWidth * amount};
  mSprite->SetSize(spriteSize);
}

void BulletTrajectoryTracker::Reset() {
  StopAllRoutines();
  spriteSize = {mSprite->size().x, 0};
  mSprite->SetSize(spriteSize);
}

void BulletTrajectoryTracker::ShowTracker(bool show) {
  StartRoutine(ApplyFadeEffectRoutine(show));
}

void BulletTrajectoryTracker::ApplyOpacity(float opacity) {
  spriteColor.a = opacity;
  mSprite->color = spriteColor;
}

// With the default curve, showing gives the starting alpha times 1 and hiding times 0. A hide cuts
// the length one frame later, overwriting what UpdateTracker set in between.
engine::Routine BulletTrajectoryTracker::ApplyFadeEffectRoutine(bool apply) {
  ApplyOpacity(initSpriteAlpha * spriteFadeAnimation.Evaluate(apply ? 1.0f : 0.0f));
  co_await engine::NextFrame{};
  if (!apply) {
    spriteSize = {mSprite->size().x, 0};
    mSprite->SetSize(spriteSize);
  }
}

void BulletTrajectoryTracker::Fields(engine::FieldVisitor& v) {
  v("mSprite", mSprite);
  v("spriteFadeDuration", spriteFadeDuration);
  v("spriteFadeAnimation", spriteFadeAnimation);
}
