/*
 * Keeps audio state in memory instead of producing sound. One list holds the voices, which later
 * stop, gain and pause calls look up by id; a separate log of plays is what tests count and
 * inspect. Play feeds both, but the log only while recording is on.
 */
#include "engine/audio/HeadlessAudioBackend.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace engine {

void HeadlessAudioBackend::Play(const PlayRequest& request) {
  // Added before the recording check, so SetGain, SetPaused and Stop still find the voice when
  // plays are not logged.
  voices_.push_back({request.voice, request.gain, request.paused});
  if (!recording_) return;
  PlayRecord record;
  record.voice = request.voice;
  record.clip = request.clip ? request.clip->name : std::string();
  if (request.source) {
    // Copied as text, since the reference on the next line goes null once the object is destroyed.
    record.object = request.source->gameObject().name;
    record.source = &request.source->gameObject();
  }
  record.oneShot = request.oneShot;
  record.loop = request.loop;
  record.volume = request.volume;
  record.gain = request.gain;
  plays_.push_back(std::move(record));
}

void HeadlessAudioBackend::Stop(VoiceId voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.voice == voice; });
}

void HeadlessAudioBackend::SetGain(VoiceId voice, float gain) {
  for (Voice& v : voices_)
    if (v.voice == voice) v.gain = gain;
}

void HeadlessAudioBackend::SetPaused(VoiceId voice, bool paused) {
  for (Voice& v : voices_)
    if (v.voice == voice) v.paused = paused;
}

int HeadlessAudioBackend::CountPlays(std::string_view clip) const {
  return static_cast<int>(std::count_if(plays_.begin(), plays_.end(), [clip](const PlayRecord& r) {
    return clip.empty() || r.clip == clip;
  }));
}

// The pointer leads into voices_, so a later Play or Stop can leave it dangling; use it at once.
const HeadlessAudioBackend::Voice* HeadlessAudioBackend::FindVoice(VoiceId voice) const {
  for (const Voice& v : voices_)
    if (v.voice == voice) return &v;
  return nullptr;
}

void HeadlessAudioBackend::Clear() {
  plays_.clear();
  vibrations_ = 0;
}

}  // namespace engine
