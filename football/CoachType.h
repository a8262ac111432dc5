#pragma once

#include <cstdint>

namespace com::varnel::games::football {

// A coach's role. Its code name in data is the enumerator's name.
enum class CoachType : uint8_t {
  None = 0,
  Head = 1,
  Offense = 2,
  Defense = 3,
  SpecialTeam = 4,
};

}  // namespace com::varnel::games::football
