/*
 * Runs a camera shake as a routine: init picks the mode and records the resting pose, then Shake
 * offsets that pose once a frame until the intensity runs out. The running flag links the two and
 * refuses overlapping shakes.
 */
#include "match/ShakeCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

void ShakeCamera::init(bool position) {
  if (isShakeRunning) {
    engine::Log::Warning("Shake Already in process.");
    return;
  }
  shakeRotation = !position;
  shakePosition = position;
  // Offsets are measured from this pose, not from the previous frame's, so they don't add up
  // during a shake.
  OriginalPos = transform().position();
  OriginalRot = transform().rotation();
  StartRoutine(Shake());
}

engine::Routine ShakeCamera::Shake() {
  if (isShakeRunning) co_return;
  // Marked at once, so a second init in the same frame is refused.
  isShakeRunning = true;
  engine::Random& random = engine().random();
  // A local copy, so the configured intensity is intact for the next shake.
  float intensity = shakeIntensity;
  while (intensity > 0) {
    if (shakePosition) transform().SetPosition(OriginalPos + random.InsideUnitSphere() * intensity);
    if (shakeRotation) {
      // Offsets on the raw components, then back to unit length: a small random tilt.
      const float x = OriginalRot.x + random.Range(-intensity, intensity) * 0.2f;
      const float y = OriginalRot.y + random.Range(-intensity, intensity) * 0.2f;
      const float z = OriginalRot.z + random.Range(-intensity, intensity) * 0.2f;
      const float w = OriginalRot.w + random.Range(-intensity, intensity) * 0.2f;
      transform().SetRotation(engine::Quat(x, y, z, w).Normalized());
    }
    // From 0.12 with a decay of 0.02 this takes about six frames; shakeDecay must be positive for
    // the loop to end.
    intensity -= shakeDecay;
    co_await engine::NextFrame{};
  }
  isShakeRunning = false;
}

void ShakeCamera::Fields(engine::FieldVisitor& v) {
  v("shakePosition", shakePosition);
  v("shakeRotation", shakeRotation);
  v("shakeDecay", shakeDecay);
  v("shakeIntensity", shakeIntensity);
  v("OriginalPos", OriginalPos);
  v("OriginalRot", OriginalRot);
}

void ShakeCamera::Operations(engine::OperationTable& ops) {
  ops.Add("init", &ShakeCamera::init);
}
