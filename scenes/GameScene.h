#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

// Scene 1: the field, both fighters, the bullets, overlays, panels and the match controller.
void BuildGameScene(engine::Engine& engine, engine::Scene& scene);

// Scene 0: the main menu with the persistent mode object.
void BuildMainMenu(engine::Engine& engine, engine::Scene& scene);
