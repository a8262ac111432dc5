#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Vec2.h"

namespace engine {

// One piece of queued input as Input keeps it until its BeginFrame: what the platform or a
// script asked for. A recorder sees each one as it is queued and a player queues it again, so a
// frame sees the same input either way.
struct InputEvent {
  enum class Kind : uint8_t {
    Press,
    Move,
    Release,
    MouseDown,
    MouseUp,
    KeyDown,
    KeyUp,
    PadAxis,
    PadButton,
    PadRemove,
    Override,
    ClearOverride,
    CancelAll,
  };
  static constexpr int kKindCount = 13;

  Kind kind = Kind::Press;
  int id = 0;    // finger, mouse button or pad
  int code = 0;  // key, pad axis or pad button
  Vec2 position;
  float value = 0;
  std::string name;  // the axis of an override
};

}  // namespace engine
