#pragma once

#include "engine/core/Component.h"

// Desktop keys of the game scene: Esc goes back to the main menu.
class GameKeys : public engine::Component {
 protected:
  void Update() override;
};
