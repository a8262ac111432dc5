/*
 * Drives the Audio system on behalf of one component, remembering just the voice of its own clip.
 * One-shots are started without keeping their ids, so StopAll finds them by source. The remembered
 * id may outlive its voice, so the methods rely on Audio to tell whether it still plays.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Audio* AudioSource::audio() const {
  return engine().GetSystem<Audio>();
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::Warning(std::string(what) + " ignored: the sound source on '" + gameObject().name +
               "' is hidden or switched off.");
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  Audio* a = audio();
  if (!a) return;
  // Cuts the clip's previous voice only; one-shots carry on.
  if (voice_) a->Stop(voice_);
  paused_ = false;
  // Gives 0 when nothing could start, which reads as not playing.
  voice_ = a->Play(*this, clip, 1, false);
}

void AudioSource::Stop() {
  paused_ = false;
  voice_ = 0;
  if (Audio* a = audio()) a->StopAll(*this);
}

void AudioSource::Pause() {
  Audio* a = audio();
  // A clip that already ran out cannot be paused, so a later UnPause has nothing to resume.
  if (!a || !voice_ || !a->IsAlive(voice_)) return;
  paused_ = true;
  a->SetVoicePaused(voice_, true);
}

void AudioSource::UnPause() {
  Audio* a = audio();
  if (!a || !paused_) return;
  paused_ = false;
  // Audio ignores this if the voice has gone meanwhile.
  a->SetVoicePaused(voice_, false);
}

bool AudioSource::isPlaying() const {
  if (!voice_ || paused_ || !clip) return false;
  const Audio* a = audio();
  // A clip swapped while playing stops at the end of the frame; it reads as stopped at once.
  return a && a->IsAlive(voice_) && a->VoiceClip(voice_) == clip.get();
}

float AudioSource::time() const {
  const Audio* a = audio();
  return a && voice_ ? a->VoiceTime(voice_) : 0.0f;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  if (Audio* a = audio()) a->Play(*this, oneShot, volumeScale, true);
}

void AudioSource::Fields(FieldVisitor& v) {
  v("clip", clip);
  v("volume", volume);
  v("loop", loop);
  v("playOnAwake", playOnAwake);
  v("mute", mute);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
