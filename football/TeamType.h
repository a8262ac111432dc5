#pragma once

#include <cstdint>

namespace com::varnel::games::football {

// The side of a team. Its code name in data is the enumerator's name.
enum class TeamType : uint8_t {
  Offense = 0,
  Defense = 1,
};

}  // namespace com::varnel::games::football
