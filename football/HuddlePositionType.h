#pragma once

#include <cstdint>

namespace com::varnel::games::football {

// A place in the huddle: centre, front, back, right and left. Its code name in data is the
// enumerator's name.
enum class HuddlePositionType : uint8_t {
  C = 0,
  F_L = 1,
  F_R = 2,
  B_L = 3,
  B_R = 4,
  R = 5,
  R_F = 6,
  R_B = 7,
  L = 8,
  L_F = 9,
  L_B = 10,
};

}  // namespace com::varnel::games::football
