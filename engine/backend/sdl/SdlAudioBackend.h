#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The sound device through SDL_mixer. The device is opened on first need (the first clip loaded
// or played), not when the backend is made. When no device can be opened (no sound card, a CI
// machine, SDL_AUDIODRIVER naming a missing driver) it logs one warning and stays silent; the
// Audio system keeps time regardless, so sources behave the same either way.
class SdlAudioBackend final : public AudioBackend {
 public:
  // Voices heard at once; a play beyond this while all are busy is dropped.
  static constexpr int kChannels = 32;

  SdlAudioBackend();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  void Prepare(const AudioClip& clip) override;
  void Play(const PlayRequest& request) override;
  void Stop(VoiceId voice) override;
  void Ended(VoiceId voice) override;
  void SetGain(VoiceId voice, float gain) override;
  void SetPaused(VoiceId voice, bool paused) override;
  // Desktop machines cannot vibrate.
  void Vibrate() override {}

  // True once the device is open; false before the first need and when it could not be opened.
  bool deviceOpen() const;

 private:
  struct Native;

  bool EnsureDevice();
  int ChannelOf(VoiceId voice) const;

  std::unique_ptr<Native> native_;
};

}  // namespace engine
