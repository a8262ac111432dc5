#pragma once

#include "engine/math/Vec2.h"

namespace engine {

// A pointer that is down: the mouse's main button (id 0) or a touch (ids 1, 2, …). Listed from
// the frame it goes down to the frame it is lifted, both included. Positions in screen pixels,
// origin at the bottom left.
struct Finger {
  int id = 0;
  Vec2 screenPosition;
  Vec2 startScreenPosition;  // where it went down
  Vec2 deltaPosition;        // since the last frame
  bool down = false;         // went down this frame
  bool up = false;           // lifted this frame (its last frame in the list)
  bool canceled = false;     // lifted by the system, not by the player; never over a control
  bool overUi = false;       // screenPosition is over a UI control (see PointerOverUi)
  float age = 0;             // unscaled seconds since it went down
};

}  // namespace engine
