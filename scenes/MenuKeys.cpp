#include "scenes/MenuKeys.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "match/GameMode.h"

void MenuKeys::Update() {
  const auto* input = engine().GetSystem<engine::Input>();
  auto mode = GameMode::Instance();
  if (!input || !mode) return;
  if (input->GetKeyDown(engine::Key::Alpha1)) mode->PlayerVsAi();
  if (input->GetKeyDown(engine::Key::Alpha2)) mode->PlayerVsPlayer();
  if (input->GetKeyDown(engine::Key::S)) {
    if (mode->Audio)
      mode->AudioOff();
    else
      mode->AudioOn();
  }
}
