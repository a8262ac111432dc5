#pragma once

#include <cstdint>

namespace com::varnel::games::football {

// A kind of player: offensive below 20, defensive from 20 up. Its code name in data is the
// enumerator's name.
enum class PlayerType : uint8_t {
  None = 0,
  QB = 1,
  WR = 2,
  OL = 3,
  RB = 4,
  CB = 20,
  SF = 21,
  DL = 22,
  ML = 23,
};

}  // namespace com::varnel::games::football
