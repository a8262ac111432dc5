#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// Silent output that remembers what was played, so tests and the simulator can ask "did the hit
// sound play once?".
class HeadlessAudioBackend final : public AudioBackend {
 public:
  struct PlayRecord {
    VoiceId voice = 0;
    std::string clip;        // the clip's name
    std::string object;      // name of the source's object when it played
    Ref<GameObject> source;  // that object; null once destroyed
    bool oneShot = false;
    bool loop = false;
    float volume = 1;  // asked for: source volume × one-shot scale
    float gain = 1;    // heard at the start: after mute and the listener volume
  };

  struct Voice {
    VoiceId voice = 0;
    float gain = 1;
    bool paused = false;
  };

  void Play(const PlayRequest& request) override;
  void Stop(VoiceId voice) override;
  void SetGain(VoiceId voice, float gain) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void Vibrate() override { vibrations_ += recording_ ? 1 : 0; }

  // Every play since the start (or the last Clear), oldest first.
  const std::vector<PlayRecord>& plays() const { return plays_; }
  // Plays of the clip named `clip`; of any clip when empty.
  int CountPlays(std::string_view clip = {}) const;
  // Voices still sounding: neither stopped nor run to their end.
  const std::vector<Voice>& voices() const { return voices_; }
  const Voice* FindVoice(VoiceId voice) const;
  int vibrations() const { return vibrations_; }
  // Forgets the plays and vibrations so far; voices still sounding stay.
  void Clear();
  // On by default. Off, plays and vibrations are not kept (long simulator runs), voices still are.
  void SetRecording(bool recording) { recording_ = recording; }

 private:
  std::vector<PlayRecord> plays_;
  std::vector<Voice> voices_;
  int vibrations_ = 0;
  bool recording_ = true;
};

}  // namespace engine
