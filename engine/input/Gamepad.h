#pragma once

#include <cstdint>

namespace engine {

// The left stick's axes, which drive "Horizontal" and "Vertical".
enum class GamepadAxis : uint8_t {
  LeftX,  // −1 left … 1 right
  LeftY,  // −1 down … 1 up
};

// The d-pad drives the axes too; South (A on most pads) presses the selected UI control and
// East (B) leaves keyboard navigation.
enum class GamepadButton : uint8_t { DpadUp, DpadDown, DpadLeft, DpadRight, South, East, Count };

inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);

}  // namespace engine
