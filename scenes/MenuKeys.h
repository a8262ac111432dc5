#pragma once

#include "engine/core/Component.h"

// Desktop keys of the main menu: 1 plays against the computer, 2 starts a two-player match,
// 3 opens online play (whose panel has its own keys while it shows), S switches the sound (through
// the sound switch's visible face, so the faces follow), Esc quits (where the platform lets a
// program end itself).
class MenuKeys : public engine::Component {
 protected:
  void Update() override;
};
