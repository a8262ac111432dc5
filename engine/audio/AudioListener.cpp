/*
 * Looks the Audio system up afresh on each call and keeps no state of its own, so a volume or
 * pause set while the engine has no Audio is lost, not applied once one appears.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace engine {

float AudioListener::volume(const Engine& engine) {
  const Audio* audio = engine.GetSystem<Audio>();
  return audio ? audio->listenerVolume() : 1.0f;
}

void AudioListener::SetVolume(Engine& engine, float volume) {
  if (Audio* audio = engine.GetSystem<Audio>()) audio->SetListenerVolume(volume);
}

bool AudioListener::pause(const Engine& engine) {
  const Audio* audio = engine.GetSystem<Audio>();
  return audio && audio->paused();
}

void AudioListener::SetPause(Engine& engine, bool paused) {
  if (Audio* audio = engine.GetSystem<Audio>()) audio->SetPaused(paused);
}

}  // namespace engine
