#include "scenes/GameKeys.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "match/GameMode.h"

void GameKeys::Update() {
  const auto* input = engine().GetSystem<engine::Input>();
  if (input && input->GetKeyDown(engine::Key::Escape) && !engine().isSceneLoadPending())
    engine().LoadScene(GameMode::kMainMenuScene);
}
