#pragma once

#include <cstdint>

namespace DIvade {

// How LoadLevel picks its scene.
enum class LevelType : int32_t { Index = 0, Name = 1 };

}  // namespace DIvade
