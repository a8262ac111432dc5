#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
}

// The menu's sound switch as things are: without a sound device it shows "SOUND: OFF", cannot
// be switched on, and says why under it. The preference itself is left as it was, so a later run
// with a device plays as the player set it.
class SoundSwitchTruth : public engine::Component {
 public:
  engine::Ref<engine::GameObject> onFace;   // shown while sound is on ("SOUND: ON")
  engine::Ref<engine::GameObject> offFace;  // shown while sound is off ("SOUND: OFF")
  engine::Ref<engine::GameObject>
      noDevice;  // "no sound device" on the OFF face, hidden until needed

  // True when the game plays through the device's own backend and it could not be opened.
  static bool DeviceMissing(engine::Engine& engine);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
};
