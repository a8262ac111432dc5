#pragma once

#include <cstdint>

namespace DIvade {

// How a Pool grows when it runs low: by one object, or to twice the objects it has made.
enum class PoolInflationType : int32_t { INCREMENT = 0, DOUBLE = 1 };

}  // namespace DIvade
