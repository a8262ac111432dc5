#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/box2d.h>
#include "app/BalanceLab.h"
#include "app/Simulator.h"
#include "bench/AllocationCounter.h"
#include "bench/game/Box2DStepClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "match/Bullet.h"
#include "match/FingerPlayerAI.h"
#include "match/FingerPlayerController.h"
#include "match/FootPlayerAI.h"
#include "match/FootPlayerController.h"
#include "match/GameConstants.h"
#include "match/GameMode.h"
#include "match/GamePlayController.h"
#include "scenes/BuildList.h"
#include "scenes/FieldBorders.h"
#include "scenes/GameSetup.h"

namespace {

// Every engine below reads the shipped assets and writes into a scratch folder.
GameSetupOptions Setup() {
  engine::Log::SetMinimumStandardErrorLevel(engine::LogLevel::Error);
  GameSetupOptions setup;
  setup.decodeVideo = false;
  setup.assetsFolder = ShippedAssetsFolder();
  setup.dataFolder = "/tmp/knucklebout-bench";
  return setup;
}

// Scene 1 with both sides on the computer, released, a few seconds into play; the clock is long
// enough that the match never ends while measuring.
struct LivePlay {
  engine::Engine engine{std::make_unique<engine::ManualClock>(), 1};
  explicit LivePlay(bool presentation = true) {
    GameSetupOptions setup = Setup();
    setup.presentation = presentation;
    InstallGameServices(engine, setup);
    GameConstants::Instance()->gameTime = 1000000;
    RegisterScenes(engine);
    engine.LoadSceneNow(GameMode::kMainMenuScene);
    engine.LoadSceneNow(GameMode::kGameScene);
    auto match = GamePlayController::Instance();
    engine.RunFrames(200);  // past the ready overlay
    match->fingerPlayerController->GetComponent<FingerPlayerAI>()->SetEnabled(true);
    match->footPlayerController->GetComponent<FootPlayerAI>()->SetEnabled(true);
    match->StartPlaying();
    engine.RunFrames(600);  // countdown, then bullets flying, pools grown
  }
};

void BM_LivePlayFrame(benchmark::State& state) {
  LivePlay play;
  bench::MeasureAllocations(state, [&] { play.engine.RunFrame(); });
}
BENCHMARK(BM_LivePlayFrame);

// The same frame as the simulator plays it: without presentation (UI layout, meshes, GUI
// passes, hover).
void BM_LivePlayFrameHeadless(benchmark::State& state) {
  LivePlay play(false);
  bench::MeasureAllocations(state, [&] { play.engine.RunFrame(); });
}
BENCHMARK(BM_LivePlayFrameHeadless);

// How live play grows with the bullets in flight: `range(0)` of the foot's bullets (on top of
// the computer's own), 10 in the field and 10 more in each walled pen of the field's size beside
// it, each launched again where it started as soon as it is spent (a cover, the finger, a pen's
// walls never, its life time), so the count holds. Ten a field is play's crowd: one field packed
// with hundreds would measure how often they meet, which grows as the square of their number.
// Hits do no damage, so no round ends. ns_per_bullet is the frame's time over the bullets.
void BM_LivePlayBulletsInFlight(benchmark::State& state) {
  constexpr int kPerField = 10;
  constexpr float kPenSpacing = 12;  // from the field's middle to the first pen's, x
  const int count = static_cast<int>(state.range(0));
  LivePlay play(false);
  GameConstants::Instance()->bulletDamage = 0;
  FootPlayerController& foot = *GamePlayController::Instance()->footPlayerController;
  for (int pen = 1; pen * kPerField < count; ++pen) {
    engine::GameObject& walls = play.engine.CreateObject("Pen");
    walls.transform().SetPosition({kPenSpacing * static_cast<float>(pen), 0, 0});
    fieldborders::Build(walls);
  }
  std::vector<Bullet*> bullets;
  for (int i = 0; i < count; ++i) bullets.push_back(foot.AddBulletToPool());
  auto launch = [&](int i) {
    Bullet& bullet = *bullets[static_cast<size_t>(i)];
    const int k = i % kPerField;
    // A row across the field's middle, clear of the covers (a bullet started on one would end
    // and start again every frame).
    const float x =
        -4.5f + 1.0f * static_cast<float>(k) + kPenSpacing * static_cast<float>(i / kPerField);
    const float y = 0.4f;
    bullet.transform().SetPosition({x, y, 0});
    bullet.gameObject().SetActive(true);
    if (auto* collider = bullet.GetComponent<engine::Collider2D>()) collider->SetEnabled(true);
    const float angle = 0.7f + 0.61f * static_cast<float>(i);
    bullet.Shoot({std::cos(angle), std::sin(angle)}, GameConstants::Instance()->bulletShootSpeed);
  };
  auto refill = [&] {
    for (int i = 0; i < count; ++i)
      if (!bullets[static_cast<size_t>(i)]->gameObject().activeSelf()) launch(i);
  };
  for (int i = 0; i < count; ++i) launch(i);
  for (int i = 0; i < 120; ++i) {
    play.engine.RunFrame();
    refill();
  }
  for (auto _ : state) {
    play.engine.RunFrame();
    refill();
  }
  state.counters["ns_per_bullet"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LivePlayBulletsInFlight)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The floor of the headless frame: Box2D's own time stepping the very world those frames step,
// in the same frames, as this benchmark's time per frame. The match runs on meanwhile (its
// bodies move, wake and sleep as in play), so the floor is the physics those frames need, not a
// field left to fall asleep. x_floor is the whole frames' time over it.
void BM_LivePlayBox2DFloor(benchmark::State& state) {
  LivePlay play(false);
  double frameSeconds = 0;
  double box2dSeconds = 0;
  for (auto _ : state) {
    const bench::Box2DStepClock box2d;
    const auto start = std::chrono::steady_clock::now();
    play.engine.RunFrame();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    frameSeconds += spent.count();
    box2dSeconds += box2d.seconds();
    state.SetIterationTime(box2d.seconds());
  }
  if (box2dSeconds > 0) state.counters["x_floor"] = frameSeconds / box2dSeconds;
}
BENCHMARK(BM_LivePlayBox2DFloor)->UseManualTime();

// What each match pays before its first frame, and at its end: a fresh engine with the game's
// services, the menu and the game scenes built, then torn down.
void BM_MatchSetup(benchmark::State& state) {
  GameSetupOptions setup = Setup();
  setup.presentation = false;
  uint64_t seed = 1;
  for (auto _ : state) {
    engine::Engine engine(std::make_unique<engine::ManualClock>(), seed++);
    InstallGameServices(engine, setup);
    RegisterScenes(engine);
    engine.LoadSceneNow(GameMode::kMainMenuScene);
    GameMode::Instance()->vsAI = true;
    engine.LoadSceneNow(GameMode::kGameScene);
    benchmark::DoNotOptimize(GamePlayController::Instance());
  }
}
BENCHMARK(BM_MatchSetup)->Unit(benchmark::kMillisecond);

// A whole 60-second match headless as the simulator plays it (no presentation), ready overlay
// to game over: about 6,100 frames with the rounds' pauses.
void BM_WholeMatch(benchmark::State& state) {
  const GameSetupOptions setup = Setup();
  Simulator::Options options;
  options.assetsFolder = setup.assetsFolder;
  options.dataFolder = setup.dataFolder;
  options.settings = {{"gameTime", "60"}};
  uint64_t seed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(Simulator::PlayMatch(0, seed++, options));
}
BENCHMARK(BM_WholeMatch)->Unit(benchmark::kMillisecond);

// Whole 60-second matches on `jobs` threads as a sweep plays them, four per thread an iteration;
// matches/s is the items rate (wall time: the threads' own time is not what a designer waits).
void BM_SweepMatches(benchmark::State& state) {
  const GameSetupOptions setup = Setup();
  const int jobs = static_cast<int>(state.range(0));
  std::vector<Simulator::Options> point(1);
  point[0].assetsFolder = setup.assetsFolder;
  point[0].dataFolder = setup.dataFolder;
  point[0].settings = {{"gameTime", "60"}};
  int first = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BalanceLab::PlayAll(point, 4 * jobs, first, 1, jobs, false));
    first += 4 * jobs;
  }
  state.SetItemsProcessed(state.iterations() * 4 * jobs);
}
BENCHMARK(BM_SweepMatches)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
