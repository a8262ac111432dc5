#pragma once

#include "engine/core/Routine.h"

namespace DIvade {

// Runs a routine over several frames for code that is not a scene component (main thread).
class RoutineRunner {
 public:
  // A new object "RoutineRunner" (kept across scene loads) runs `routine` and is destroyed when
  // it ends. Returns the handle of the routine that waits for it.
  static engine::RoutineHandle StartRoutine(engine::Routine routine);
};

}  // namespace DIvade
