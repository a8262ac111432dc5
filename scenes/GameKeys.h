#pragma once

#include "engine/core/Component.h"

// Desktop keys of the game scene: Esc goes back one panel (the arena selection to the tuning
// panel, the tuning panel to the waiting panel it was opened from, as their BACK buttons do),
// and from anywhere else back to the main menu.
class GameKeys : public engine::Component {
 protected:
  void Update() override;
};
