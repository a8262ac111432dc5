#pragma once

#include "engine/platform/Device.h"

namespace engine {

// A device for tests: counts vibrations.
class RecordingDevice final : public Device {
 public:
  void Vibrate() override { ++vibrateCount_; }
  int vibrateCount() const { return vibrateCount_; }

 private:
  int vibrateCount_ = 0;
};

}  // namespace engine
