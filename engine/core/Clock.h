#pragma once

#include <chrono>

namespace engine {

// Source of frame durations. Real for play, manual for tests and the simulator.
class Clock {
 public:
  virtual ~Clock() = default;
  // Unscaled seconds since the previous frame.
  virtual float NextFrameDelta() = 0;
};

// Every frame lasts exactly `frameSeconds` (1/60 s unless a test says otherwise).
class ManualClock final : public Clock {
 public:
  explicit ManualClock(float frameSeconds = 1.0f / 60.0f) : frameSeconds_(frameSeconds) {}
  float NextFrameDelta() override { return frameSeconds_; }
  void SetFrameSeconds(float seconds) { frameSeconds_ = seconds; }
  float FrameSeconds() const { return frameSeconds_; }

 private:
  float frameSeconds_;
};

// Wall-clock frame durations from a steady clock.
class RealClock final : public Clock {
 public:
  RealClock() : last_(std::chrono::steady_clock::now()) {}
  float NextFrameDelta() override {
    auto now = std::chrono::steady_clock::now();
    std::chrono::duration<float> delta = now - last_;
    last_ = now;
    return delta.count();
  }

 private:
  std::chrono::steady_clock::time_point last_;
};

}  // namespace engine
