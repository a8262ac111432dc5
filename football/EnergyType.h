#pragma once

#include <cstdint>

namespace com::varnel::games::football {

// What energy is spent on. Its code name in data is the enumerator's name.
enum class EnergyType : uint8_t {
  Refil = 0,
  LevelUp = 1,
};

}  // namespace com::varnel::games::football
