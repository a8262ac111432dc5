#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioSource;

// The sound service: clips by name, the voices of every AudioSource, one listener volume, pause
// of everything (focus loss) and device vibration. Time is kept here with the engine's unscaled
// clock, for every backend alike: a voice that is not looping ends once its clip's length has
// passed (the time scale does not slow sound; pausing does stop its clock).
//
//   auto& audio = engine.AddSystem<Audio>(std::make_unique<SdlAudioBackend>());
//   source.clip = audio.LoadClip("hit");
class Audio final : public EngineSystem {
 public:
  // Headless (silent, recording) unless told otherwise.
  explicit Audio(std::unique_ptr<AudioBackend> backend = nullptr);
  ~Audio() override;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // --- clips
  // Where LoadClip looks; "assets/sounds" (relative to the working folder) unless set. Setting it
  // forgets the clips loaded so far (clips already handed out stay usable).
  void SetAssetsFolder(std::filesystem::path folder);
  const std::filesystem::path& assetsFolder() const { return folder_; }
  // The clip `name` from <folder>/<name>.wav, else <folder>/<name>.ogg (a name that ends in .wav
  // or .ogg is taken as is); loaded once, then served from the cache. A missing or unreadable
  // file logs one warning naming it and gives a clip that plays nothing. Names are relative to
  // the folder: absolute names and ".." are refused.
  std::shared_ptr<AudioClip> LoadClip(std::string_view name);

  // --- everything at once
  // 0 silences every voice, 1 is full; takes effect at once on the voices already sounding.
  void SetListenerVolume(float volume);
  float listenerVolume() const { return listenerVolume_; }
  // Holds every voice where it is (their clocks stop too) until unpaused.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  void Vibrate();

  AudioBackend& backend() { return *backend_; }

  // --- voices, for AudioSource
  // Starts `clip` for `source`; 0 when nothing can play (no clip, an unloaded one, a looping
  // clip of no length). A one-shot never loops; otherwise the source's `loop` decides.
  VoiceId Play(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale,
               bool oneShot);
  void Stop(VoiceId voice);
  // Every voice of the source, its clip and its one-shots.
  void StopAll(const AudioSource& source);
  // The voice has neither been stopped nor run to its end (it may be paused).
  bool IsAlive(VoiceId voice) const;
  void SetVoicePaused(VoiceId voice, bool paused);
  // The clip the voice plays; nullptr for a voice that is gone.
  const AudioClip* VoiceClip(VoiceId voice) const;
  // Seconds the voice has played (wrapping for a loop), or 0 for a voice that is gone.
  float VoiceTime(VoiceId voice) const;
  int voiceCount() const { return static_cast<int>(voices_.size()); }

  // Advances the voices' clocks and ends those that ran out.
  void BeginFrame(Engine& engine) override;
  // Applies this frame's changes of volume, mute and clip on the sources.
  void EndFrame(Engine& engine) override;

 private:
  struct Voice {
    VoiceId id = 0;
    Ref<AudioSource> source;
    std::shared_ptr<AudioClip> clip;
    double elapsed = 0;
    float scale = 1;
    float gain = 0;
    bool oneShot = false;
    bool loop = false;
    bool sourcePaused = false;
  };

  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;
  float GainOf(const Voice& voice) const;
  void ApplyGains();

  std::unique_ptr<AudioBackend> backend_;
  std::filesystem::path folder_ = "assets/sounds";
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
  std::vector<Voice> voices_;
  VoiceId nextVoice_ = 1;
  float listenerVolume_ = 1;
  bool paused_ = false;
};

}  // namespace engine
