#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class Audio;

// Plays sounds from its object: its own clip (Play, Stop, Pause) and any number of one-shots
// laid over it. Everything it plays stops when its object is hidden or destroyed, or the
// component is switched off. Needs the Audio system; without one it plays nothing.
// Changes of volume, mute and clip while sounding are applied at the end of the frame.
class AudioSource final : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;         // 0..1
  bool loop = false;        // read when Play starts the clip
  bool playOnAwake = true;  // plays the clip whenever the source becomes enabled and shown
  bool mute = false;        // silent but still playing, so its timing carries on

  // (Re)starts the clip from its beginning. Without a clip it does nothing.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // The clip is sounding: started, not paused, not stopped, not run to its end (a looping clip
  // stays playing), and `clip` still the one that was started. One-shots do not count.
  bool isPlaying() const;
  // Seconds into the clip, 0 when it is not sounding.
  float time() const;
  // Plays `oneShot` once at volume × `volumeScale`, over whatever the source already plays.
  // A null clip plays nothing.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Audio* audio() const;
  bool CanPlay(const char* what) const;

  VoiceId voice_ = 0;  // the clip's voice
  bool paused_ = false;
};

}  // namespace engine
