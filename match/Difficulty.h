#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// How hard the computer plays. Normal is the computer's own rules; Easy and Hard scale only the
// computer toe's pause before each aim and its sideways aim error, and the computer finger's
// running speed. The choice is kept in the preference store.
namespace engine {
class Engine;
}

class Difficulty {
 public:
  enum class Level : int32_t { Easy = 0, Normal = 1, Hard = 2 };

  static constexpr const char* kPrefsKey = "Difficulty";

  // Scale of the toe's pause before each aim: longer pauses are easier.
  static float PauseScale(Level level);
  // Scale of the toe's random sideways aim error (world units): a wider spread is easier.
  static float AimErrorScale(Level level);

  // Scale of the computer finger's running speed: a slower finger is easier.
  static float RunScale(Level level);

  // "EASY", "NORMAL", "HARD".
  static const char* Caption(Level level);
  // "easy", "normal" or "hard" (any case); nothing for anything else.
  static std::optional<Level> Parse(std::string_view text);

  // The stored choice; Normal when none is stored or the stored value is not a level.
  static Level Stored(engine::Engine& engine);
  static void Store(engine::Engine& engine, Level level);
};
