#pragma once

namespace engine {

// The phone itself. Vibration lives here, as a phone service; the sound service's Vibrate (if
// it keeps one) should forward to this.
class Device {
 public:
  virtual ~Device() = default;
  // A short vibration (the platform's default length).
  virtual void Vibrate() = 0;
};

}  // namespace engine
