#include "scenes/BuildList.h"

#include "engine/core/Engine.h"
#include "scenes/GameScene.h"

void RegisterScenes(engine::Engine& engine) {
  engine.buildList().Add("MainMenu", BuildMainMenu);
  engine.buildList().Add("Game", BuildGameScene);
}
