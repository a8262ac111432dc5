/*
 * Keeps one list of playing voices and mirrors each change to the backend by voice id. Play adds a
 * voice, BeginFrame moves its clock on and removes it when its time is up, and EndFrame drops
 * voices whose source changed clip, then sends out changed gains. The clocks here, not the device,
 * decide when a voice is over. Loaded clips are cached by name, and each voice shares ownership of
 * its clip, so clearing the cache does not cut sounds off.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Frame times are float sums; this keeps a clip of 0.25 s ending after exactly 15 frames of 1/60.
constexpr double kTimeTolerance = 1e-6;

// Only the name's side is lowered, so `ext` must be given in lower case: "HIT.WAV" matches ".wav".
bool HasExtension(std::string_view name, std::string_view ext) {
  if (name.size() < ext.size()) return false;
  const std::string_view tail = name.substr(name.size() - ext.size());
  return std::equal(tail.begin(), tail.end(), ext.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// A clip name must stay inside the sounds folder.
bool IsSafeName(const std::filesystem::path& name) {
  // On Windows "C:hit" has a root name without being absolute, and "\hit" a root directory, so
  // each is tested for itself.
  if (name.empty() || name.is_absolute() || name.has_root_name() || name.has_root_directory())
    return false;
  // Whole path parts are compared, so "a..b" passes while "x/../y" does not.
  for (const auto& part : name)
    if (part == "..") return false;
  return true;
}

}  // namespace

Audio::Audio(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) backend_ = std::make_unique<HeadlessAudioBackend>();
}

Audio::~Audio() {
  for (const Voice& v : voices_) backend_->Stop(v.id);
  voices_.clear();
  // The backend goes before the clips: it may hold device copies of them.
  backend_.reset();
}

void Audio::SetAssetsFolder(std::filesystem::path folder) {
  folder_ = std::move(folder);
  clips_.clear();
}

std::shared_ptr<AudioClip> Audio::LoadClip(std::string_view name) {
  if (auto found = clips_.find(name); found != clips_.end()) return found->second;

  std::shared_ptr<AudioClip> clip;
  const std::filesystem::path relative{std::string(name)};
  if (!IsSafeName(relative)) {
    Log::Warning("Sound '" + std::string(name) +
                 "' refused: a sound name is a path inside the sounds folder.");
    clip = AudioClip::Unloaded(std::string(name));
  } else {
    std::vector<std::filesystem::path> candidates;
    if (HasExtension(name, ".wav") || HasExtension(name, ".ogg")) {
      candidates.push_back(folder_ / relative);
    } else {
      // The ending is appended, not swapped in, so a dot in the name survives: "step.1" looks for
      // "step.1.wav".
      candidates.push_back(folder_ / (std::string(name) + ".wav"));
      candidates.push_back(folder_ / (std::string(name) + ".ogg"));
    }
    // With the error_code form a failed check counts as "not there" instead of throwing.
    const auto existing = std::find_if(candidates.begin(), candidates.end(), [](const auto& p) {
      std::error_code ec;
      return std::filesystem::is_regular_file(p, ec);
    });
    if (existing == candidates.end()) {
      std::string looked;
      for (const auto& p : candidates) looked += (looked.empty() ? "" : " and ") + p.string();
      Log::Warning("Sound '" + std::string(name) + "' not found: looked for " + looked + ".");
      clip = AudioClip::Unloaded(std::string(name));
    } else {
      std::string error;
      clip = AudioClip::FromFile(*existing, std::string(name), &error);
      if (!clip->loaded())
        Log::Warning("Sound '" + std::string(name) + "' cannot be used: " + existing->string() +
                     ": " + error + ".");
      else
        backend_->Prepare(*clip);
    }
  }
  // Clips that failed are cached as well, so a bad name warns once and the disk is not searched
  // again until SetAssetsFolder empties the cache.
  clips_.emplace(std::string(name), clip);
  return clip;
}

void Audio::SetListenerVolume(float volume) {
  // std::clamp would let NaN through, so it is turned into 0 first.
  listenerVolume_ = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
  ApplyGains();
}

void Audio::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  // A voice has two reasons to be held. Lifting the global pause leaves those paused by their own
  // source silent.
  for (const Voice& v : voices_) backend_->SetPaused(v.id, paused_ || v.sourcePaused);
}

void Audio::Vibrate() {
  backend_->Vibrate();
}

VoiceId Audio::Play(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale,
                    bool oneShot) {
  if (!clip || !clip->loaded()) return 0;
  const bool loop = !oneShot && source.loop;
  // BeginFrame does not end looping voices by time, so a loop of no length would stay in the list
  // until something stopped it.
  if (loop && clip->length() <= 0) return 0;

  Voice voice;
  voice.id = nextVoice_++;
  if (nextVoice_ == 0) nextVoice_ = 1;  // 0 means "no voice"
  voice.source = &source;
  voice.clip = clip;
  voice.scale = std::max(0.0f, volumeScale);
  voice.oneShot = oneShot;
  voice.loop = loop;
  voice.gain = GainOf(voice);

  PlayRequest request;
  request.voice = voice.id;
  request.clip = clip.get();
  request.source = &source;
  request.oneShot = oneShot;
  request.loop = loop;
  const float volume = source.volume * voice.scale;
  // A volume of 0.8 with a scale of 2 gives 1.6 and is sent as 1.
  request.volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
  request.gain = voice.gain;
  // A new voice has no pause of its own yet, so the global one alone decides.
  request.paused = paused_;
  // The list now shares ownership of the clip, which keeps the raw pointer in the request valid
  // during the backend call.
  voices_.push_back(std::move(voice));
  backend_->Play(request);
  return request.voice;
}

void Audio::Stop(VoiceId voice) {
  auto it = std::find_if(voices_.begin(), voices_.end(),
                         [voice](const Voice& v) { return v.id == voice; });
  if (it == voices_.end()) return;
  voices_.erase(it);
  backend_->Stop(voice);
}

void Audio::StopAll(const AudioSource& source) {
  // Runs backwards so that erasing an entry does not shift those still to be visited.
  for (size_t i = voices_.size(); i-- > 0;) {
    if (voices_[i].source.Get() != &source) continue;
    const VoiceId id = voices_[i].id;
    voices_.erase(voices_.begin() + static_cast<long>(i));
    backend_->Stop(id);
  }
}

bool Audio::IsAlive(VoiceId voice) const {
  return Find(voice) != nullptr;
}

void Audio::SetVoicePaused(VoiceId voice, bool paused) {
  Voice* v = Find(voice);
  if (!v || v->sourcePaused == paused) return;
  v->sourcePaused = paused;
  backend_->SetPaused(voice, paused_ || paused);
}

const AudioClip* Audio::VoiceClip(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? v->clip.get() : nullptr;
}

float Audio::VoiceTime(VoiceId voice) const {
  const Voice* v = Find(voice);
  if (!v) return 0;
  // With a clip of 1 s and 2.5 s elapsed, a loop reads 0.5 and a single pass reads 1.
  const double length = v->clip->length();
  if (v->loop && length > 0) return static_cast<float>(std::fmod(v->elapsed, length));
  return static_cast<float>(std::min(v->elapsed, length));
}

void Audio::BeginFrame(Engine& engine) {
  const double delta = paused_ ? 0.0 : engine.time().unscaledDeltaTime;
  for (size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    if (!v.source) {
      // The source went without stopping (it always stops when switched off; this is a guard).
      const VoiceId id = v.id;
      voices_.erase(voices_.begin() + static_cast<long>(i));
      backend_->Stop(id);
      continue;
    }
    if (!v.sourcePaused) v.elapsed += delta;
    // A clip of no length passes this test at the first BeginFrame after it starts, even while
    // paused.
    if (!v.loop && v.elapsed + kTimeTolerance >= v.clip->length()) {
      const VoiceId id = v.id;
      voices_.erase(voices_.begin() + static_cast<long>(i));
      // Ended, unlike Stop, lets a backend play out what the device still has buffered.
      backend_->Ended(id);
      continue;
    }
    ++i;
  }
}

void Audio::EndFrame(Engine&) {
  // A source whose clip was swapped (or cleared) while it played stops playing the old one.
  for (size_t i = voices_.size(); i-- > 0;) {
    const Voice& v = voices_[i];
    const AudioSource* source = v.source.Get();
    // One-shots are not tied to the source's `clip`, so swapping it leaves them alone.
    if (v.oneShot || !source || source->clip == v.clip) continue;
    const VoiceId id = v.id;
    voices_.erase(voices_.begin() + static_cast<long>(i));
    backend_->Stop(id);
  }
  // Comes after the removals, so voices just stopped get no gain change.
  ApplyGains();
}

Audio::Voice* Audio::Find(VoiceId voice) {
  for (Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

const Audio::Voice* Audio::Find(VoiceId voice) const {
  for (const Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

float Audio::GainOf(const Voice& voice) const {
  const AudioSource* source = voice.source.Get();
  if (!source || source->mute) return 0;
  const float gain = source->volume * voice.scale * listenerVolume_;
  return gain > 0 ? std::min(gain, 1.0f) : 0.0f;  // NaN reads as silence
}

void Audio::ApplyGains() {
  for (Voice& v : voices_) {
    const float gain = GainOf(v);
    // Only a changed gain reaches the backend, so calling this each frame costs little when
    // nothing moved.
    if (gain == v.gain) continue;
    v.gain = gain;
    backend_->SetGain(v.id, gain);
  }
}

}  // namespace engine
