#pragma once

#include <cstdint>

// The game scene's full-screen panels; the value is the panel's index in UIManager::gameScreens.
enum class UIScreen : int32_t {
  home = 0,
  game = 1,
  gameOver = 2,
  CharacterSelect = 3,
  TapHere = 4,
};
