#pragma once

namespace DIvade {

// Pointer tests that ignore presses over UI controls, for the engine running on this thread.
class MInput {
 public:
  // The UI event system reports the primary pointer over a control (false without a UI).
  static bool IsPointerOnUI();
  // The primary pointer went down (up) this frame and is not over a control. `button` is not
  // read: the primary pointer is always meant.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
};

}  // namespace DIvade
