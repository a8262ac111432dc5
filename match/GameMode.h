#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullCheckedPtr.h"
#include "engine/core/PerEngineRef.h"
#include "engine/core/Ref.h"

// The menu's choices carried into the game scene: against the computer or two players, the
// arena, sound on or off. Lives on a main-menu object that survives scene loads; each return to
// the menu replaces it with the menu's fresh object, which inherits only the sound setting.
class GameMode : public engine::Component {
 public:
  static constexpr int kMainMenuScene = 0;
  static constexpr int kGameScene = 1;

  static engine::NullCheckedPtr<GameMode> Instance() { return instance.Get(); }

  bool vsAI = true;
  bool Audio = true;
  int32_t arenaIndex = 0;
  // The two faces of the menu's sound switch: audioOff shows while sound is on.
  engine::Ref<engine::GameObject> audioOn;
  engine::Ref<engine::GameObject> audioOff;

  void PlayerVsAi();
  void PlayerVsPlayer();
  void LoadGameScene();
  void LoadMainMenu();
  void AudioOn();
  void AudioOff();

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;

 private:
  // The running engine's mode object.
  static inline const engine::PerEngineRef<GameMode> instance;
};
