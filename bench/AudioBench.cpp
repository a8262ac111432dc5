#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Engine.h"

namespace {

// A mono 16-bit PCM WAV of `frames` silent frames at 8 kHz.
std::vector<uint8_t> SilentWav(uint32_t frames) {
  std::vector<uint8_t> out;
  auto text = [&out](const char* s) { out.insert(out.end(), s, s + 4); };
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&out](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  text("RIFF");
  u32(36 + frames * 2);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(16000);
  u16(2);
  u16(16);
  text("data");
  u32(frames * 2);
  out.resize(out.size() + frames * 2);
  return out;
}

// Plays a hit sound every few frames, as bullets do.
class Shooter final : public engine::Component {
 public:
  std::shared_ptr<engine::AudioClip> shot;
  int frame = 0;

 protected:
  void Update() override {
    if (++frame % 6 == 0) GetComponent<engine::AudioSource>()->PlayOneShot(shot, 0.8f);
  }
};

// Headless sound in steady play (the simulator's case): a looping source and a stream of
// overlapping one-shots, with the play record off.
void BM_AudioFrameWithOneShots(benchmark::State& state) {
  engine::Engine engine;
  auto backend = std::make_unique<engine::HeadlessAudioBackend>();
  backend->SetRecording(false);
  auto& audio = engine.AddSystem<engine::Audio>(std::move(backend));
  auto loop = engine::AudioClip::FromMemory(SilentWav(8000), "music");
  auto shot = engine::AudioClip::FromMemory(SilentWav(2000), "hit");
  engine.LoadSceneNow("Bench", [&](engine::Engine& e, engine::Scene&) {
    auto& music = e.CreateObject("Music").AddComponent<engine::AudioSource>();
    music.clip = loop;
    music.loop = true;
    auto& foot = e.CreateObject("Foot");
    foot.AddComponent<engine::AudioSource>().playOnAwake = false;
    foot.AddComponent<Shooter>().shot = shot;
  });
  engine.RunFrames(60);

  bench::MeasureAllocations(state, [&] { engine.RunFrame(); });
  state.counters["voices"] = audio.voiceCount();
}
BENCHMARK(BM_AudioFrameWithOneShots);

}  // namespace
