#pragma once

#include "engine/input/InputEvent.h"

namespace engine {

// Which of an input event's fields its kind carries; the others keep their defaults. What a
// recording stores of an event and what online play sends of one follow this.
struct InputEventFields {
  bool id = false;        // finger, mouse button or pad
  bool code = false;      // key, pad axis or pad button
  bool position = false;  // pointer presses and moves
  bool value = false;     // a pad's axis or button, an override's value
  bool name = false;      // the axis an override names

  static constexpr InputEventFields Of(InputEvent::Kind kind) {
    using Kind = InputEvent::Kind;
    InputEventFields f;
    f.id = kind != Kind::KeyDown && kind != Kind::KeyUp && kind != Kind::Override &&
           kind != Kind::ClearOverride && kind != Kind::CancelAll;
    f.code = kind == Kind::KeyDown || kind == Kind::KeyUp || kind == Kind::PadAxis ||
             kind == Kind::PadButton;
    f.position = kind == Kind::Press || kind == Kind::Move || kind == Kind::MouseDown;
    f.value = kind == Kind::PadAxis || kind == Kind::PadButton || kind == Kind::Override;
    f.name = kind == Kind::Override || kind == Kind::ClearOverride;
    return f;
  }
};

}  // namespace engine
