#pragma once

#include <cstdint>

namespace engine {

class AudioClip;
class AudioSource;

// One sound being played: a source's clip (started by Play) or one of its one-shots.
using VoiceId = uint32_t;

struct PlayRequest {
  VoiceId voice = 0;
  const AudioClip* clip = nullptr;      // loaded; valid for the call only
  const AudioSource* source = nullptr;  // the component that asked; valid for the call only
  bool oneShot = false;
  bool loop = false;
  float volume = 1;     // what the source asked for: its volume × the one-shot's scale, 0..1
  float gain = 1;       // what reaches the output: volume after mute and the listener volume, 0..1
  bool paused = false;  // start held (everything is paused, or the source is)
};

// Where sound goes: the device (SdlAudioBackend) or nowhere, with a record (HeadlessAudioBackend).
// The Audio system keeps time and decides when a voice ends; a backend only makes it heard.
// Calls come from the main thread.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Readies a loaded clip ahead of its first play (decoding it for the device, say).
  virtual void Prepare(const AudioClip&) {}
  virtual void Play(const PlayRequest& request) = 0;
  // Cut short: Stop, a hidden source, a new Play on the same source.
  virtual void Stop(VoiceId voice) = 0;
  // The voice ran to its end by the engine's clock; the device may still be finishing it.
  virtual void Ended(VoiceId voice) { Stop(voice); }
  virtual void SetGain(VoiceId voice, float gain) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  // A short buzz of the device; nothing on machines that cannot.
  virtual void Vibrate() = 0;
};

}  // namespace engine
