/*
 * Measures the time and heap allocations of an engine frame with 20 animated objects, once left
 * idling and once pushed through state changes. MakeFighters builds the scene, and each benchmark
 * warms it up before MeasureAllocations times the frames. Steps is read before and after the
 * measured loop: if no clip event reached a component in a run of 120 iterations or more, the
 * benchmark reports an error instead of a fast result for animation that did not play.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/anim/AnimatedAppearance.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace {

// Frames run before measuring, so binding, first-use tables and container growth are not counted.
constexpr int kWarmUpFrames = 120;
constexpr int kAnimators = 20;

// A looping second of a fighter's idle: the model bobs, sways, breathes and pulses its colour,
// and an event halfway through reaches a component.
constexpr const char* kIdleClip = R"({ "length": 1, "loop": true,
  "tracks": [
    { "path": "Model", "property": "position.x", "keys": [[0, 0], [0.5, 0.2], [1, 0]] },
    { "path": "Model", "property": "position.y", "interpolation": "smooth",
      "keys": [[0, 0], [0.5, 0.3], [1, 0]] },
    { "path": "Model", "property": "rotation.z", "keys": [[0, -5], [0.5, 5], [1, -5]] },
    { "path": "Model", "property": "scale.y", "keys": [[0, 1], [0.5, 1.05], [1, 1]] },
    { "path": "Model/Body", "property": "color.a", "keys": [[0, 1], [0.5, 0.6], [1, 1]] },
    { "path": "Model/Body", "property": "picture", "keys": [[0, "idle0"], [0.5, "idle1"]] } ],
  "events": [ { "time": 0.5, "function": "OnStep", "argument": 1 } ] })";
constexpr const char* kRunClip = R"({ "length": 0.5, "loop": true,
  "tracks": [
    { "path": "Model", "property": "position.y", "keys": [[0, 0], [0.25, 0.4], [0.5, 0]] },
    { "path": "Model", "property": "rotation.z", "keys": [[0, -15], [0.25, 15], [0.5, -15]] } ],
  "events": [ { "time": 0, "function": "OnStep", "argument": 2 } ] })";
// The clip names here must match those given to AddClip in MakeFighters, and the parameter names
// those set in BM_Animators20Driven. Speed both selects Run and is named as its speed parameter.
// The benchmark sets it to 0 or 1, well to either side of the 0.1 threshold.
constexpr const char* kController = R"({
  "parameters": [ { "name": "Speed", "type": "float" }, { "name": "Hit", "type": "trigger" } ],
  "layers": [ { "states": [
      { "name": "Idle", "clip": "Idle", "transitions": [
          { "to": "Run", "conditions": [ { "parameter": "Speed", "mode": "greater", "threshold": 0.1 } ] } ] },
      { "name": "Run", "clip": "Run", "speedParameter": "Speed", "transitions": [
          { "to": "Idle", "conditions": [ { "parameter": "Speed", "mode": "less", "threshold": 0.1 } ] } ] },
      { "name": "Hit", "clip": "Run", "transitions": [ { "to": "Idle", "exitTime": 1 } ] } ],
    "anyState": [ { "to": "Hit", "conditions": [ { "parameter": "Hit" } ] } ] } ] })";

// Takes what the tracks drive, as the picture renderer would.
class BenchPicture final : public engine::Component, public engine::AnimatedAppearance {
 public:
  engine::Color GetColor() const override { return color_; }
  void SetColor(engine::Color c) override { color_ = c; }
  bool IsVisible() const override { return visible_; }
  void SetVisible(bool v) override { visible_ = v; }
  std::string GetPicture() const override { return {}; }
  // Keeps the address instead of copying the text, so this class adds no string allocation to the
  // measured frame. The pointer is never dereferenced here.
  void SetPicture(const std::string& name) override { picture_ = &name; }

 private:
  engine::Color color_ = engine::Color::White();
  bool visible_ = true;
  const std::string* picture_ = nullptr;
};

class StepCounter final : public engine::Component {
 public:
  // A sum of event weights, not a number of calls.
  int64_t steps = 0;
  void Operations(engine::OperationTable& table) override {
    // The text must equal the "function" of the clips' events; renaming one without the other
    // would stop steps from growing and trip the check in both benchmarks.
    table.Add("OnStep", &StepCounter::OnStep);
  }
  void OnStep(int weight) { steps += weight; }
};

// The raw pointers refer to components in this engine's scene and do not own them, so they are
// usable only while the engine lives.
struct Fighters {
  std::unique_ptr<engine::Engine> engine;
  std::vector<engine::Animator*> animators;
  std::vector<StepCounter*> counters;
};

Fighters MakeFighters() {
  Fighters f;
  f.engine = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
  auto& library = f.engine->AddSystem<engine::AnimationLibrary>();
  library.AddClip("Idle", kIdleClip);
  library.AddClip("Run", kRunClip);
  library.AddController("Fighter", kController);
  // The callback fills the local f through a reference, which relies on LoadSceneNow running it
  // before it returns.
  f.engine->LoadSceneNow("Bench", [&](engine::Engine& e, engine::Scene&) {
    for (int i = 0; i < kAnimators; ++i) {
      auto& root = e.CreateObject("Fighter");
      f.counters.push_back(&root.AddComponent<StepCounter>());
      // The object names Model and Body, nested in this order under the root, form the paths
      // "Model" and "Model/Body" that the clip tracks address.
      auto& model = e.CreateObject("Model", root.transform());
      e.CreateObject("Body", model.transform()).AddComponent<BenchPicture>();
      auto& animator = root.AddComponent<engine::Animator>();
      animator.controllerName = "Fighter";
      f.animators.push_back(&animator);
    }
  });
  return f;
}

// Weights in the clips are positive, so an unchanged total means that no event arrived at any
// fighter.
int64_t Steps(const Fighters& f) {
  int64_t steps = 0;
  for (const StepCounter* c : f.counters) steps += c->steps;
  return steps;
}

// One frame of 20 animators looping their idle clip.
void BM_Animators20Looping(benchmark::State& state) {
  Fighters f = MakeFighters();
  f.engine->RunFrames(kWarmUpFrames);
  // Read after the warm-up, so events from those frames cannot satisfy the check at the end.
  const int64_t before = Steps(f);

  bench::MeasureAllocations(state, [&] { f.engine->RunFrame(); });
  state.counters["animators"] = kAnimators;
  // Short runs are exempt because Google Benchmark also calls this function with small iteration
  // counts while it estimates, and such a run can end before the idle clip reaches its event.
  if (state.iterations() >= 120 && Steps(f) == before) state.SkipWithError("no event arrived");
}
BENCHMARK(BM_Animators20Looping);

// The same, driven as the game drives its fighters: a float set by name every frame, a state
// change every second and a trigger every few seconds.
void BM_Animators20Driven(benchmark::State& state) {
  Fighters f = MakeFighters();
  f.engine->RunFrames(kWarmUpFrames);
  int64_t frame = 0;
  const auto drive = [&] {
    // Frames 0 to 59 give 0, frames 60 to 119 give 1, and frame 120 starts over.
    const float speed = (frame / 60) % 2 == 0 ? 0.0f : 1.0f;
    for (engine::Animator* a : f.animators) {
      a->SetFloat("Speed", speed);
      // Fires at frames 75, 225, 375 and so on. Speed is 1 at the first two and 0 at the third, so
      // the trigger is set under both speeds.
      if (frame % 150 == 75) a->SetTrigger("Hit");
    }
    ++frame;
  };
  // A full cycle of every state and transition first.
  for (int i = 0; i < 300; ++i) {
    // Parameters are set ahead of the frame that is to act on them, in the same order as in the
    // measured loop.
    drive();
    f.engine->RunFrame();
  }
  const int64_t before = Steps(f);

  // The closure is copied into MeasureAllocations but refers to drive, and through it to frame, by
  // reference. The measured loop therefore continues at frame 300 instead of restarting the
  // pattern.
  bench::MeasureAllocations(state, [&] {
    drive();
    f.engine->RunFrame();
  });
  state.counters["animators"] = kAnimators;
  if (state.iterations() >= 120 && Steps(f) == before) state.SkipWithError("no event arrived");
}
BENCHMARK(BM_Animators20Driven);

}  // namespace
