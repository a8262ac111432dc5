/*
 * Reads and writes two values in the current engine's preference store. The setters do not call
 * Prefs::Save; StartPlaying does so itself after storing the arena.
 */
#include "match/PrefsData.h"

#include "engine/core/Engine.h"
#include "engine/storage/Prefs.h"

namespace {

// Static properties: the preference store of the engine running on this thread.
engine::Engine& Running() {
  return engine::Engine::Current();
}

}  // namespace

bool PrefsData::HasPlayedTutorial() {
  return engine::Prefs::HasKey(Running(), kHasPlayedTutorial) &&
         engine::Prefs::GetInt(Running(), kHasPlayedTutorial, 0) == 1;
}

void PrefsData::SetHasPlayedTutorial(bool played) {
  // False is stored as 0 rather than removing the key; the getter reads both as not played.
  engine::Prefs::SetInt(Running(), kHasPlayedTutorial, played ? 1 : 0);
}

int32_t PrefsData::LastPlayedArena() {
  return engine::Prefs::GetInt(Running(), kLastPlayedArena, 0);
}

void PrefsData::SetLastPlayedArena(int32_t arena) {
  engine::Prefs::SetInt(Running(), kLastPlayedArena, arena);
}
