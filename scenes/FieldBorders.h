#pragma once

#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"

// Where the fighters may stand, in world units. The view is 10.8 × 19.2 units centred on the
// origin; the arena pictures paint their outer line 0.4 units in from its edge, 0.08 units thick,
// and the score strip covers the top 1.4 units of the view. The field is what lies inside that
// line and below that strip, so a fighter is never hidden behind the clock or off the markings.
namespace fieldborders {

constexpr float kLeft = -4.92f;
constexpr float kRight = 4.92f;
constexpr float kBottom = -9.12f;
constexpr float kTop = 8.2f;
constexpr engine::Rect kField{kLeft, kBottom, kRight - kLeft, kTop - kBottom};

// Four solid walls round `kField` under `parent`, each a unit thick: the finger runs by moving
// its transform, and a wall that thick is never stepped through in one frame.
void Build(engine::GameObject& parent);

}  // namespace fieldborders
