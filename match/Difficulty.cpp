/*
 * Looks up a difficulty level's scale factors and caption in one table, and converts levels from
 * text and to and from the saved preference. The level's number is both the table index and the
 * stored value, so reordering the rows or the levels changes what saved preferences mean.
 */
#include "match/Difficulty.h"

#include <cctype>
#include <string>

#include "engine/storage/Prefs.h"

namespace {

struct LevelInfo {
  const char* name;
  const char* caption;
  float pauseScale;
  float aimErrorScale;
  float runScale;
};

// Normal must stay exactly 1: it is the computer as its rules describe it.
constexpr LevelInfo kLevels[] = {
    {"easy", "EASY", 1.25f, 1.25f, 0.94f},
    {"normal", "NORMAL", 1.0f, 1.0f, 1.0f},
    {"hard", "HARD", 0.8f, 0.8f, 1.06f},
};

// No range check: `level` must be one of the table's rows, which Parse and Stored ensure for what
// they return.
const LevelInfo& Info(Difficulty::Level level) {
  return kLevels[static_cast<int>(level)];
}

}  // namespace

float Difficulty::PauseScale(Level level) {
  return Info(level).pauseScale;
}

float Difficulty::AimErrorScale(Level level) {
  return Info(level).aimErrorScale;
}

float Difficulty::RunScale(Level level) {
  return Info(level).runScale;
}

const char* Difficulty::Caption(Level level) {
  return Info(level).caption;
}

// Ignores case but needs the whole name: "Hard" gives row 2, "hard " gives nothing.
std::optional<Difficulty::Level> Difficulty::Parse(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int i = 0; i < 3; ++i)
    if (lower == kLevels[i].name) return static_cast<Level>(i);
  return std::nullopt;
}

Difficulty::Level Difficulty::Stored(engine::Engine& engine) {
  const int32_t value =
      engine::Prefs::GetInt(engine, kPrefsKey, static_cast<int32_t>(Level::Normal));
  // A number outside 0 to 2 would index past the table.
  if (value < 0 || value > 2) return Level::Normal;
  return static_cast<Level>(value);
}

void Difficulty::Store(engine::Engine& engine, Level level) {
  engine::Prefs::SetInt(engine, kPrefsKey, static_cast<int32_t>(level));
}
