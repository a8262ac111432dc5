#pragma once

namespace engine {
class Engine;
}

// Registers the object templates the catalogue names ("HitEffects/Impact0" …) in `engine`.
void RegisterGameTemplates(engine::Engine& engine);
