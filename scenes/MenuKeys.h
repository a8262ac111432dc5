#pragma once

#include "engine/core/Component.h"

// Desktop keys for the main menu until its buttons are drawn: 1 plays against the computer,
// 2 starts a two-player match, S switches the sound.
class MenuKeys : public engine::Component {
 protected:
  void Update() override;
};
