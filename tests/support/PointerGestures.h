#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Vec2.h"

namespace testsupport {

// What a player's pointer does, on the engine's Input, in screen pixels (origin at the bottom
// left). Frame counts are what the caller waits for after each step.

// Pressed at `at`, held `held` frames, let go, then `after` frames run.
inline void Press(engine::Engine& engine, engine::Vec2 at, int held = 1, int after = 1) {
  engine::Input* input = engine.GetSystem<engine::Input>();
  ASSERT_NE(input, nullptr) << "a press needs the Input service";
  input->PressPointer(at);
  engine.RunFrames(held);
  input->ReleasePointer();
  engine.RunFrames(after);
}

// Pressed at `from`, held `held` frames, moved to `to` and held there `moved` frames, let go,
// then one frame run.
inline void Drag(engine::Engine& engine, engine::Vec2 from, engine::Vec2 to, int held = 1,
                 int moved = 1) {
  engine::Input* input = engine.GetSystem<engine::Input>();
  ASSERT_NE(input, nullptr) << "a drag needs the Input service";
  input->PressPointer(from);
  engine.RunFrames(held);
  input->MovePointer(to);
  engine.RunFrames(moved);
  input->ReleasePointer();
  engine.RunFrames(1);
}

}  // namespace testsupport
