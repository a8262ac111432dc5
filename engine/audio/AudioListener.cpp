/*
 * Static calls that look up the current engine's Audio system each time and pass the request on,
 * keeping no state here.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

// Null both when no engine is current and when the engine has no Audio system.
Audio* CurrentAudio() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->GetSystem<Audio>() : nullptr;
}

}  // namespace

float AudioListener::volume() {
  const Audio* audio = CurrentAudio();
  return audio ? audio->listenerVolume() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
  if (Audio* audio = CurrentAudio()) audio->SetListenerVolume(volume);
}

bool AudioListener::pause() {
  const Audio* audio = CurrentAudio();
  return audio && audio->paused();
}

void AudioListener::SetPause(bool paused) {
  if (Audio* audio = CurrentAudio()) audio->SetPaused(paused);
}

}  // namespace engine
