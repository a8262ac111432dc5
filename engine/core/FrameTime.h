#pragma once

#include <cstdint>

namespace engine {

// The engine's one view of time. Seconds throughout; "scaled" values follow timeScale.
struct FrameTime {
  float deltaTime = 0;          // scaled seconds of this frame (fixedDeltaTime inside a step)
  float unscaledDeltaTime = 0;  // real seconds of this frame
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  // Frames longer than this are cut, so a stall does not run hundreds of physics steps.
  float maximumDeltaTime = 1.0f / 3.0f;
  double time = 0;          // scaled seconds since start
  double unscaledTime = 0;  // real seconds since start
  double fixedTime = 0;     // scaled seconds simulated by physics steps
  int64_t frameCount = 0;   // frames begun so far; 1 during the first frame
  int64_t fixedStepCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
