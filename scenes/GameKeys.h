#pragma once

#include "engine/core/Component.h"

// Desktop keys of the game scene: Esc goes back one panel (the arena selection to the tuning
// panel, the tuning panel to the waiting panel it was opened from, as their BACK buttons do),
// and from anywhere else back to the main menu. During play it asks first: the first Esc says
// how to leave, and only a second one within `kConfirmSeconds` leaves.
class GameKeys : public engine::Component {
 public:
  static constexpr float kConfirmSeconds = 2;
  static constexpr const char* kConfirmText = "Press Esc again to leave the match";

 protected:
  void Update() override;

 private:
  double askedAt_ = -1;  // unscaled seconds of the first Esc in play; below 0 when none
};
