/*
 * Scales the row by the round count and touches the transform only when that count changes.
 */
#include "scenes/MagazineFit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "match/GameConstants.h"

float MagazineFit::ScaleFor(int rounds) const {
  if (rounds <= 1 || step <= 0) return 1;
  // Ten rounds at step 0.6 need 9 * 0.6 = 5.4, so a span of 3.6 gives about 0.67.
  return std::min(1.0f, span / (static_cast<float>(rounds - 1) * step));
}

void MagazineFit::Fit() {
  const int rounds = GameConstants::Instance()->bulletRounds;
  if (rounds == fittedRounds_) return;
  fittedRounds_ = rounds;
  const float scale = ScaleFor(rounds);
  transform().SetLocalScale({scale, scale, scale});
}

void MagazineFit::Fields(engine::FieldVisitor& v) {
  v("span", span);
  v("step", step);
}
