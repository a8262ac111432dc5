/*
 * Pairs each scene's name with the function that builds it; the order of calls matters.
 */
#include "scenes/BuildList.h"

#include "engine/core/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/ToolkitShowcase.h"

void RegisterScenes(engine::Engine& engine) {
  engine.buildList().Add("MainMenu", BuildMainMenu);
  engine.buildList().Add("Game", BuildGameScene);
  engine.buildList().Add("ToolkitShowcase", BuildToolkitShowcase);
}
