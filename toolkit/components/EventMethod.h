#pragma once

#include <cstdint>

namespace DIvade {

// The moment of an object's life at which ObjectLifeEvents fires its event.
enum class EventMethod : int32_t {
  Activated = 0,  // the object becomes active (every time)
  Created = 1,    // the component is created
  Started = 2,    // the component first runs
};

}  // namespace DIvade
