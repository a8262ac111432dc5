/*
 * Turns key presses on the main menu into the calls its buttons make, giving way entirely to the
 * online panel while that is open.
 */
#include "scenes/MenuKeys.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "match/GameMode.h"
#include "scenes/OnlineMenu.h"

void MenuKeys::Update() {
  const auto* input = engine().GetSystem<engine::Input>();
  auto mode = GameMode::Instance();
  if (!input || !mode) return;
  auto* online = GetComponent<OnlineMenu>();
  if (online && online->open()) return;
  if (engine::Platform::kCanQuit && input->GetKeyDown(engine::Key::Escape)) engine().RequestQuit();
  // Esc is read above this line, so it still works during a scene load, while a mode cannot be
  // started twice.
  if (engine().isSceneLoadPending()) return;
  if (input->GetKeyDown(engine::Key::Alpha1)) mode->PlayerVsAi();
  if (input->GetKeyDown(engine::Key::Alpha2)) mode->PlayerVsPlayer();
  if (input->GetKeyDown(engine::Key::Alpha3) && online) online->Open();
  if (input->GetKeyDown(engine::Key::S)) {
    // With sound on, the visible face is audioOff; without a face the mode is switched directly.
    engine::GameObject* face = mode->Audio ? mode->audioOff.Get() : mode->audioOn.Get();
    if (auto* button = face ? face->GetComponent<engine::Button>() : nullptr)
      button->Press();
    else if (mode->Audio)
      mode->AudioOff();
    else
      mode->AudioOn();
  }
}
