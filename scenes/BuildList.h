#pragma once

namespace engine {
class Engine;
}

// Adds the scenes to the engine's build list, in build order: 0 the main menu, 1 the game, 2
// the toolkit's showcase.
void RegisterScenes(engine::Engine& engine);

// How many scenes RegisterScenes adds: their indices run from 0 to kSceneCount - 1.
inline constexpr int kSceneCount = 3;
