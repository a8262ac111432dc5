#pragma once

#include "engine/math/Vec2.h"

namespace engine {

// Answers whether a screen point is over a UI control; the UI event system implements it and
// hands itself to Input::SetPointerOverUi.
class PointerOverUi {
 public:
  virtual ~PointerOverUi() = default;
  // `screenPos` in screen pixels, origin at the bottom left; `fingerId` as in Finger::id.
  virtual bool IsOverUi(Vec2 screenPos, int fingerId) const = 0;
};

}  // namespace engine
