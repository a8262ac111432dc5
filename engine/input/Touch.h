#pragma once

#include "engine/math/Vec2.h"

namespace engine {

enum class TouchPhase {
  Began,       // went down this frame
  Moved,       // moved since the last frame
  Stationary,  // held still
  Ended,       // lifted this frame
  Canceled,    // taken away by the system (focus lost); lifted over nothing
};

// One finger on a touch screen as seen this frame. Positions in screen pixels, origin at the
// bottom left.
struct Touch {
  int fingerId = 0;  // 1, 2, … (0 is the mouse, which is not a touch)
  Vec2 position;
  Vec2 deltaPosition;  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
