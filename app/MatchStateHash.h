#pragma once

#include "app/ReplayFile.h"

namespace engine {
class Engine;
}

// The match state of `engine` hashed in the parts a replay checkpoint keeps: the fighters'
// places and the finger's health, every live bullet (place and velocity), the scores, the
// clock (frames, scaled and physics time, time scale, seconds left) and the random generator.
// Bit-exact: a float that differs in its last bit changes the hash. Parts with nothing to hash
// (no match in the menu) hash the empty input.
class MatchStateHash {
 public:
  static ReplayFile::Checkpoint Take(engine::Engine& engine);
};
