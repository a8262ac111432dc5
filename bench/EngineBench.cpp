#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Engine.h"

namespace {

// Frames run before measuring, so first-frame work (Start, container growth) is not counted.
constexpr int kWarmUpFrames = 10;

// An Update that does the least a real component does: touches its own state.
class TrivialComponent final : public engine::Component {
 public:
  int64_t updates = 0;

 protected:
  void Update() override { ++updates; }
};

// Starts a few routines that each wait a frame, forever.
class TickingComponent final : public engine::Component {
 public:
  static constexpr int kRoutines = 10;
  int64_t ticks = 0;

 protected:
  void Start() override {
    for (int i = 0; i < kRoutines; ++i) StartRoutine(Tick());
  }

 private:
  engine::Routine Tick() {
    while (true) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
};

// A component that subscribes one of its member functions to an event.
class ListenerComponent final : public engine::Component {
 public:
  int64_t sum = 0;
  void OnValue(int value) { sum += value; }
};

std::unique_ptr<engine::Engine> MakeEngine() {
  return std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
}

// 1,000 objects: 200 roots, each with two children, each child with one grandchild.
void BM_EmptySceneFrame(benchmark::State& state) {
  constexpr int kRoots = 200;
  auto engine = MakeEngine();
  std::vector<TrivialComponent*> components;
  engine->LoadSceneNow("Bench", [&](engine::Engine& e, engine::Scene&) {
    for (int r = 0; r < kRoots; ++r) {
      auto& root = e.CreateObject("Root");
      components.push_back(&root.AddComponent<TrivialComponent>());
      for (int c = 0; c < 2; ++c) {
        auto& child = e.CreateObject("Child", root.transform());
        components.push_back(&child.AddComponent<TrivialComponent>());
        auto& leaf = e.CreateObject("Leaf", child.transform());
        components.push_back(&leaf.AddComponent<TrivialComponent>());
      }
    }
  });
  engine->RunFrames(kWarmUpFrames);

  bench::MeasureAllocations(state, [&] { engine->RunFrame(); });
  state.counters["objects"] = static_cast<double>(engine->objectCount());
  int64_t updates = 0;
  for (const TrivialComponent* c : components) updates += c->updates;
  if (updates != static_cast<int64_t>(components.size()) * (kWarmUpFrames + state.iterations()))
    state.SkipWithError("a component missed an Update");
}
BENCHMARK(BM_EmptySceneFrame);

// 1,000 routines: 100 components with 10 routines each, every one waiting a frame.
void BM_RoutinesWaitingAFrame(benchmark::State& state) {
  constexpr int kComponents = 100;
  auto engine = MakeEngine();
  std::vector<TickingComponent*> components;
  engine->LoadSceneNow("Bench", [&](engine::Engine& e, engine::Scene&) {
    for (int i = 0; i < kComponents; ++i)
      components.push_back(&e.CreateObject("Ticker").AddComponent<TickingComponent>());
  });
  engine->RunFrames(kWarmUpFrames);

  bench::MeasureAllocations(state, [&] { engine->RunFrame(); });
  state.counters["routines"] = engine->scheduler().Count();
  int64_t ticks = 0;
  for (const TickingComponent* c : components) ticks += c->ticks;
  // Each routine ticks once when it starts and once in every later frame.
  const int64_t expected =
      int64_t{kComponents} * TickingComponent::kRoutines * (kWarmUpFrames + state.iterations());
  if (ticks != expected) state.SkipWithError("a routine missed a frame");
}
BENCHMARK(BM_RoutinesWaitingAFrame);

// One raise of an event with 10 component subscribers.
void BM_EventRaise10(benchmark::State& state) {
  constexpr int kSubscribers = 10;
  auto engine = MakeEngine();
  std::vector<ListenerComponent*> listeners;
  engine->LoadSceneNow("Bench", [&](engine::Engine& e, engine::Scene&) {
    for (int i = 0; i < kSubscribers; ++i)
      listeners.push_back(&e.CreateObject("Listener").AddComponent<ListenerComponent>());
  });
  engine->RunFrames(kWarmUpFrames);
  engine::Event<int> event;
  for (ListenerComponent* l : listeners) event.Add(l, &ListenerComponent::OnValue);
  for (int i = 0; i < kWarmUpFrames; ++i) event.Raise(1);

  int value = 1;
  bench::MeasureAllocations(state, [&] {
    benchmark::DoNotOptimize(value);
    event.Raise(value);
  });
  int64_t sum = 0;
  for (const ListenerComponent* l : listeners) sum += l->sum;
  if (sum != int64_t{kSubscribers} * (kWarmUpFrames + state.iterations()))
    state.SkipWithError("a subscriber missed a raise");
}
BENCHMARK(BM_EventRaise10);

}  // namespace

BENCHMARK_MAIN();
