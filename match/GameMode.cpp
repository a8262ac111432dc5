#include "match/GameMode.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/storage/Prefs.h"

namespace {

// The player's sound choice, kept between runs (1 on, 0 off); absent until the switch is used.
constexpr const char* kSoundPref = "Audio";

}  // namespace

void GameMode::Awake() {
  if (GameMode* old = instance.Get(); old && old != this) {
    Audio = old->Audio;
    engine().Destroy(old->gameObject());
  } else if (engine::Prefs::HasKey(engine(), kSoundPref)) {
    // A new run: the last choice wins over the scene's first value.
    Audio = engine::Prefs::GetInt(engine(), kSoundPref, 1) != 0;
  }
  instance.Set(this);
  engine().DontDestroyOnLoad(gameObject());
  if (Audio) {
    engine::AudioListener::SetVolume(engine(), 1);
    if (audioOn) audioOn->SetActive(false);
    if (audioOff) audioOff->SetActive(true);
  } else {
    engine::AudioListener::SetVolume(engine(), 0);
    if (audioOn) audioOn->SetActive(true);
    if (audioOff) audioOff->SetActive(false);
  }
}

void GameMode::PlayerVsAi() {
  // A new match from the menu begins at the first arena; LoadGameScene keeps the current index.
  arenaIndex = 0;
  vsAI = true;
  engine().LoadScene(kGameScene);
}

void GameMode::PlayerVsPlayer() {
  arenaIndex = 0;
  vsAI = false;
  engine().LoadScene(kGameScene);
}

void GameMode::LoadGameScene() {
  engine().LoadScene(kGameScene);
}
void GameMode::LoadMainMenu() {
  engine().LoadScene(kMainMenuScene);
}

void GameMode::AudioOn() {
  Audio = true;
  engine::AudioListener::SetVolume(engine(), 1);
  // Saved at once: a phone's browser may close the page without a scene load or an exit.
  engine::Prefs::SetInt(engine(), kSoundPref, 1);
  engine::Prefs::Save(engine());
}

void GameMode::AudioOff() {
  Audio = false;
  engine::AudioListener::SetVolume(engine(), 0);
  engine::Prefs::SetInt(engine(), kSoundPref, 0);
  engine::Prefs::Save(engine());
}

void GameMode::Fields(engine::FieldVisitor& v) {
  v("vsAI", vsAI);
  v("Audio", Audio);
  v("arenaIndex", arenaIndex);
  v("audioOn", audioOn);
  v("audioOff", audioOff);
}

void GameMode::Operations(engine::OperationTable& ops) {
  ops.Add("PlayerVsAi", &GameMode::PlayerVsAi);
  ops.Add("PlayerVsPlayer", &GameMode::PlayerVsPlayer);
  ops.Add("LoadGameScene", &GameMode::LoadGameScene);
  ops.Add("LoadMainMenu", &GameMode::LoadMainMenu);
  ops.Add("AudioOn", &GameMode::AudioOn);
  ops.Add("AudioOff", &GameMode::AudioOff);
}
