#include "engine/backend/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

struct SdlAudioBackend::Native {
  bool tried = false;
  bool open = false;
  // Decoded for the device, by clip id; nullptr for a clip the device cannot decode.
  std::unordered_map<uint64_t, Mix_Chunk*> chunks;
  // The voice each mixer channel was last given; 0 when none.
  std::array<VoiceId, kChannels> channelVoice{};
};

namespace {

int MixerVolume(float gain) {
  return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioBackend::SdlAudioBackend() : native_(std::make_unique<Native>()) {}

SdlAudioBackend::~SdlAudioBackend() {
  if (!native_->open) return;
  Mix_HaltChannel(-1);
  for (auto& [id, chunk] : native_->chunks)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // The last SDL user out releases SDL's global state too.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool SdlAudioBackend::deviceOpen() const {
  return native_->open;
}

bool SdlAudioBackend::EnsureDevice() {
  if (native_->tried) return native_->open;
  native_->tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("Sound is off: no audio driver could be started (") + SDL_GetError() +
                 ").");
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return false;
  }
  // Loads the Ogg decoder up front; WAV needs none. A missing decoder shows up per clip.
  Mix_Init(MIX_INIT_OGG);
  // 1024 frames at 44.1 kHz: about 23 ms of latency, small enough for hit sounds.
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("Sound is off: no audio device could be opened (") + Mix_GetError() +
                 ").");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return false;
  }
  Mix_AllocateChannels(kChannels);
  native_->open = true;
  return true;
}

void SdlAudioBackend::Prepare(const AudioClip& clip) {
  if (!clip.loaded() || !EnsureDevice()) return;
  if (native_->chunks.contains(clip.id())) return;
  const auto& bytes = clip.bytes();
  Mix_Chunk* chunk =
      Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!chunk)
    Log::Warning("Sound '" + clip.name + "' cannot be decoded for the device: " + Mix_GetError());
  // SDL_mixer converts into a buffer of the converter's worst case (for a 22 kHz mono file on a
  // 44 kHz stereo device, 16 times the file's samples) and keeps all of it; the sound needs only
  // its own bytes. Mix_FreeChunk frees the buffer with SDL_free, as SDL_realloc's is.
  if (chunk && chunk->allocated && chunk->alen > 0)
    if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen))
      chunk->abuf = static_cast<Uint8*>(fitted);
  native_->chunks.emplace(clip.id(), chunk);
}

int SdlAudioBackend::ChannelOf(VoiceId voice) const {
  if (voice == 0) return -1;
  for (int ch = 0; ch < kChannels; ++ch)
    if (native_->channelVoice[static_cast<size_t>(ch)] == voice) return ch;
  return -1;
}

void SdlAudioBackend::Play(const PlayRequest& request) {
  if (!request.clip) return;
  Prepare(*request.clip);
  if (!native_->open) return;
  auto found = native_->chunks.find(request.clip->id());
  if (found == native_->chunks.end() || !found->second) return;
  // Choose the channel ourselves so its volume is set before the first sample is mixed.
  int channel = -1;
  for (int ch = 0; ch < kChannels && channel < 0; ++ch)
    if (!Mix_Playing(ch)) channel = ch;
  if (channel < 0) return;
  Mix_Volume(channel, MixerVolume(request.gain));
  if (Mix_PlayChannel(channel, found->second, request.loop ? -1 : 0) < 0) return;
  if (request.paused) Mix_Pause(channel);
  native_->channelVoice[static_cast<size_t>(channel)] = request.voice;
}

void SdlAudioBackend::Stop(VoiceId voice) {
  const int channel = ChannelOf(voice);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  native_->channelVoice[static_cast<size_t>(channel)] = 0;
}

void SdlAudioBackend::Ended(VoiceId voice) {
  // The device finishes the last few milliseconds on its own; cutting it could click.
  const int channel = ChannelOf(voice);
  if (channel >= 0) native_->channelVoice[static_cast<size_t>(channel)] = 0;
}

void SdlAudioBackend::SetGain(VoiceId voice, float gain) {
  const int channel = ChannelOf(voice);
  if (channel >= 0) Mix_Volume(channel, MixerVolume(gain));
}

void SdlAudioBackend::SetPaused(VoiceId voice, bool paused) {
  const int channel = ChannelOf(voice);
  if (channel < 0) return;
  if (paused)
    Mix_Pause(channel);
  else
    Mix_Resume(channel);
}

}  // namespace engine
