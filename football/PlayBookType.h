#pragma once

#include <cstdint>

namespace com::varnel::games::football {

// A book of plays. Its code name in data is the enumerator's name.
enum class PlayBookType : uint8_t {
  LongPass = 1,
  Running = 2,
  ShortPass = 3,
  KickOff = 4,
};

}  // namespace com::varnel::games::football
