#pragma once

#include <cstdint>

namespace com::varnel::games::football {

// A kind of coin. Its code name in data is the enumerator's name.
enum class CoinType : uint8_t {
  Gold = 0,
  Silver = 1,
};

}  // namespace com::varnel::games::football
