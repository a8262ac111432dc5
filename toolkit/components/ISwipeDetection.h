#pragma once

#include "toolkit/components/SwipeDetection.h"

namespace DIvade {

// Told of each swipe the detector finds: Right, Left, Top or Bottom, never Null.
class ISwipeDetection {
 public:
  virtual ~ISwipeDetection() = default;
  virtual void onSwipe(SwipeDetection::SwipeDirection direction) = 0;
};

}  // namespace DIvade
