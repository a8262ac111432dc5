/*
 * Keeps a flag and an arena number as integers in the preference store; nothing is cached here, so
 * each getter asks the store again.
 */
#include "match/PrefsData.h"

#include "engine/storage/Prefs.h"

bool PrefsData::HasPlayedTutorial() {
  return engine::Prefs::HasKey(kHasPlayedTutorial) &&
         engine::Prefs::GetInt(kHasPlayedTutorial, 0) == 1;
}

void PrefsData::SetHasPlayedTutorial(bool played) {
  engine::Prefs::SetInt(kHasPlayedTutorial, played ? 1 : 0);
}

int32_t PrefsData::LastPlayedArena() {
  return engine::Prefs::GetInt(kLastPlayedArena, 0);
}

void PrefsData::SetLastPlayedArena(int32_t arena) {
  engine::Prefs::SetInt(kLastPlayedArena, arena);
}
