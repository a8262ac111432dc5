/*
 * Drives position, scale and rotation from one sine wave, so the three stay in step.
 */
#include "scenes/IdleMotion.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/ui/RectTransform.h"

void IdleMotion::Start() {
  // Kept once as the centre of the bobbing; each frame is worked out from it, so offsets never add
  // up.
  if (auto* rect = GetComponent<engine::RectTransform>()) rest_ = rect->anchoredPosition;
}

void IdleMotion::LateUpdate() {
  auto* rect = GetComponent<engine::RectTransform>();
  if (!rect || period <= 0) return;
  // With period 1.6 and phase 0.4, at 2 s this gives 1.65 cycles; the fraction 0.65 makes the wave
  // about -0.81.
  const double cycles = engine().time().unscaledTime / period + phase;
  const auto wave =
      static_cast<float>(std::sin(2 * std::numbers::pi * (cycles - std::floor(cycles))));
  rect->anchoredPosition = {rest_.x, rest_.y + bob * wave};
  const float scale = 1 + breathe * wave;
  transform().SetLocalScale({scale, scale, 1});
  transform().SetLocalRotation(engine::Quat::Euler(0, 0, tilt * wave));
}

void IdleMotion::Fields(engine::FieldVisitor& v) {
  v("bob", bob);
  v("tilt", tilt);
  v("breathe", breathe);
  v("period", period);
  v("phase", phase);
}
