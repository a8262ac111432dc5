#pragma once

#include <cstdint>

namespace DIvade {

// The side a coin toss shows, or a toss still to make.
enum class CoinOutPut : int32_t {
  Random = 0,
  Head = 1,
  Tail = 2,
};

}  // namespace DIvade
