#pragma once

#include "engine/core/Component.h"

// Desktop keys of the main menu: 1 plays against the computer, 2 starts a two-player match,
// S switches the sound (through the sound switch's visible face, so the faces follow), Esc quits.
class MenuKeys : public engine::Component {
 protected:
  void Update() override;
};
