#pragma once

#include <cstdint>

// The game's two preference keys, read and written straight through the preference store.
class PrefsData {
 public:
  static constexpr const char* kHasPlayedTutorial = "HasPlayedTutorial";
  static constexpr const char* kLastPlayedArena = "LastPlayedArena";

  // True exactly when the key holds the integer 1.
  static bool HasPlayedTutorial();
  static void SetHasPlayedTutorial(bool played);
  // 0 when the key is absent.
  static int32_t LastPlayedArena();
  static void SetLastPlayedArena(int32_t arena);
};
