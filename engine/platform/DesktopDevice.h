#pragma once

#include "engine/platform/Device.h"

namespace engine {

// The desktop has nothing to vibrate; the first call says so once, later calls are silent
// (the game vibrates on every hit).
class DesktopDevice final : public Device {
 public:
  void Vibrate() override;
  int vibrateCount() const { return vibrateCount_; }

 private:
  int vibrateCount_ = 0;
};

}  // namespace engine
