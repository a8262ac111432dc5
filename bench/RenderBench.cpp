#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace {

constexpr int kPictures = 200;
// Two seconds: the effects reach their steady count and the buffers their full size.
constexpr int kWarmUpFrames = 120;

// 200 pictures over the field: four textures, mixed sorting orders, every fourth turned, every
// tenth tiled (an aim line of 10 tiles), and a camera. With `effects`, four particle effects of
// up to 100 particles each are added (trails and bursts).
void BuildField(engine::Engine& e, bool effects) {
  auto& cameraObject = e.CreateObject("Main Camera");
  cameraObject.tag = engine::Camera::kMainCameraTag;
  cameraObject.transform().SetPosition({0, 0, -10});
  cameraObject.AddComponent<engine::Camera>();

  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  for (int i = 0; i < 4; ++i) {
    const auto shade = static_cast<uint8_t>(60 * i + 60);
    sprites.push_back(engine::Sprite::Create(
        engine::Texture::Solid({shade, 128, static_cast<uint8_t>(255 - shade), 200}, 64, 64)));
  }
  engine::Random& random = e.random();
  for (int i = 0; i < kPictures; ++i) {
    auto& object = e.CreateObject("Picture");
    object.transform().SetPosition({random.Range(-5.0f, 5.0f), random.Range(-9.0f, 9.0f), 0});
    if (i % 4 == 0) object.transform().SetEulerAngles({0, 0, random.Range(0.0f, 360.0f)});
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(sprites[static_cast<size_t>(i % 4)]);
    renderer.sortingOrder = i % 3;
    if (i % 10 == 0) {
      renderer.SetDrawMode(engine::SpriteDrawMode::Tiled);
      renderer.SetSize({0.64f, 6.4f});
    }
  }
  if (!effects) return;
  for (int i = 0; i < 4; ++i) {
    auto& object = e.CreateObject("Effect");
    object.transform().SetPosition({-3.0f + 2.0f * static_cast<float>(i), 0, 0});
    auto& ps = object.AddComponent<engine::ParticleSystem>();
    ps.emissionRate = 100;
    ps.startLifetime = 1;
    ps.maxParticles = 100;
    ps.spreadAngle = 360;
    ps.startSpeed = 1;
  }
}

void RunFrames(benchmark::State& state, bool drawing, bool effects) {
  auto engine = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
  engine::RenderSystem* render =
      drawing ? &engine->AddSystem<engine::RenderSystem>(540, 960) : nullptr;
  engine->LoadSceneNow("Bench",
                       [effects](engine::Engine& e, engine::Scene&) { BuildField(e, effects); });
  engine->RunFrames(kWarmUpFrames);

  bench::MeasureAllocations(
      state, [&] { engine->RunFrame(); }, "allocs_per_frame");
  if (render) {
    state.counters["triangles"] = static_cast<double>(render->lastFrameTriangles());
    if (render->lastFrameTriangles() == 0) state.SkipWithError("nothing was drawn");
  }
}

// One frame of the field drawn offscreen by the software renderer at 540 × 960.
void BM_Draw200PicturesOffscreen(benchmark::State& state) {
  RunFrames(state, true, false);
}
BENCHMARK(BM_Draw200PicturesOffscreen)->Unit(benchmark::kMicrosecond);

// The same frame with four particle effects running.
void BM_Draw200PicturesAndEffectsOffscreen(benchmark::State& state) {
  RunFrames(state, true, true);
}
BENCHMARK(BM_Draw200PicturesAndEffectsOffscreen)->Unit(benchmark::kMicrosecond);

// The same scene with no drawing service (the simulator's case): the cost of the frame itself.
void BM_Frame200PicturesWithoutDrawing(benchmark::State& state) {
  RunFrames(state, false, true);
}
BENCHMARK(BM_Frame200PicturesWithoutDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
