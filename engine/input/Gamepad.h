#pragma once

#include <cstdint>

namespace engine {

// The parts of a gamepad that drive the "Horizontal" and "Vertical" axes.
enum class GamepadAxis : uint8_t {
  LeftX,  // −1 left … 1 right
  LeftY,  // −1 down … 1 up
};

enum class GamepadButton : uint8_t { DpadUp, DpadDown, DpadLeft, DpadRight };

}  // namespace engine
