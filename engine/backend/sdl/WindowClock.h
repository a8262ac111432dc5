#pragma once

#include <functional>

#include "engine/core/Clock.h"

namespace engine {

// Wall-clock frame durations for the window, which can leave a stretch of time out: the window
// skips the time it waited while paused, so the first frame after a pause is an ordinary one
// (no jump of real time for fingers, sound or unscaled animation).
class WindowClock final : public Clock {
 public:
  // Seconds on some steady scale; a steady clock unless a test gives its own.
  using Now = std::function<double()>;

  explicit WindowClock(Now now = {});

  float NextFrameDelta() override;
  // The time since the last frame is not counted in the next one.
  void Skip();

 private:
  Now now_;
  double last_;
};

}  // namespace engine
