#pragma once

namespace engine {
class Engine;
}

// Adds the game's scenes to the engine's build list, in build order: 0 is the main menu.
void RegisterScenes(engine::Engine& engine);
