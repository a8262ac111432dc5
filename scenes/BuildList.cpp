#include "scenes/BuildList.h"

#include "engine/core/Engine.h"

namespace {

void BuildMainMenu(engine::Engine& engine, engine::Scene& scene) {
  engine.CreateObject("MainMenu", &scene);
}

}  // namespace

void RegisterScenes(engine::Engine& engine) {
  engine.buildList().Add("MainMenu", BuildMainMenu);
}
