#pragma once

#include "engine/core/Component.h"

// Tells the player once a run, on the main menu, when the game found no sound device (the sound
// switch then reads "SOUND: OFF" and says so too, see SoundSwitchTruth). It lives on an
// object that survives scene loads, so coming back to the menu does not say it again.
class SoundDeviceNotice : public engine::Component {
 public:
  static constexpr const char* kText = "No sound device: playing silent";

  // Adds the check to the menu unless an earlier menu of this run has it already.
  static void AddOnce(engine::Engine& engine);

 protected:
  void Start() override;
};
