#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Curve.h"
#include "engine/math/Vec2.h"
#include "engine/render/SpriteRenderer.h"

// The aim line: a tiled picture whose drawn height is the line's length.
class BulletTrajectoryTracker : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> mSprite;
  // Seconds; the show and hide settle in one step (their end opacities are the curve's).
  float spriteFadeDuration = 0.15f;
  // Opacity factor: shown at its value at 1, hidden at its value at 0.
  engine::Curve spriteFadeAnimation = engine::Curve::Linear(0, 0, 1, 1);

  // Line length = amount × full length.
  void UpdateTracker(float amount);
  void ShowTracker(bool show);
  // Length 0, routines stopped.
  void Reset();

  float fullLength() const { return maxTileWidth; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  engine::Routine ApplyFadeEffectRoutine(bool apply);
  void ApplyOpacity(float opacity);

  float maxTileWidth = 0;
  engine::Vec2 spriteSize;
  engine::Color spriteColor;
  float initSpriteAlpha = 1;
};
