#pragma once

#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"

// Where the fighters may stand, in world units. The view is 10.8 × 19.2 units centred on the
// origin. The HUD keeps to bands outside the field: the score strip and the toe's ammunition
// (caption, bar and loaded rounds, down to y 7.2) at the top, the finger's health (up to
// y -8.47) at the bottom. The arena pictures paint the field's outer line just outside these
// edges, so a fighter is never hidden behind the HUD and every place it reaches is in play.
namespace fieldborders {

constexpr float kLeft = -4.92f;
constexpr float kRight = 4.92f;
constexpr float kBottom = -8.35f;
constexpr float kTop = 7.1f;
constexpr engine::Rect kField{kLeft, kBottom, kRight - kLeft, kTop - kBottom};

// Four solid walls round `kField` under `parent`, each a unit thick: the finger runs by moving
// its transform, and a wall that thick is never stepped through in one frame.
void Build(engine::GameObject& parent);

}  // namespace fieldborders
