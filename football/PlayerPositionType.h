#pragma once

#include <cstdint>

namespace com::varnel::games::football {

// A field position: offensive "O_" 1 to 11, defensive "D_" 101 to 111. Its code name in data is the
// enumerator's name.
enum class PlayerPositionType : uint8_t {
  None = 0,
  O_LT = 1,
  O_RT = 2,
  O_C = 3,
  O_LG = 4,
  O_RG = 5,
  O_Z = 6,
  O_X = 7,
  O_QB = 8,
  O_H = 9,
  O_T = 10,
  O_Y = 11,
  D_M = 101,
  D_K = 102,
  D_E = 103,
  D_T = 104,
  D_N = 105,
  D_LC = 106,
  D_RC = 107,
  D_S = 108,
  D_W = 109,
  D_FS = 110,
  D_SS = 111,
};

}  // namespace com::varnel::games::football
