/*
 * Measures the time and heap allocations of an engine frame while two held touches drag two
 * joysticks and a component reads four axes. Each step moves both pointers and then runs one
 * frame; ten steps go by before the measured loop repeats the same step.
 */
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"

namespace {

// Reads both players' axes every frame, as the fighters' input components do.
class AxisReader final : public engine::Component {
 public:
  float sum = 0;

 protected:
  void Update() override {
    const auto* input = engine().GetSystem<engine::Input>();
    sum += input->GetAxisRaw("Horizontal_Finger") + input->GetAxisRaw("Vertical_Finger") +
           input->GetAxisRaw("Horizontal_Foot") + input->GetAxisRaw("Horizontal");
  }
};

// Two players each dragging their on-screen stick: two touches moving every frame, two
// joysticks following them, one reader of four axes.
void BM_InputFrameTwoHeldJoysticks(benchmark::State& state) {
  engine::Engine engine;
  auto& input = engine.AddSystem<engine::Input>();
  engine.LoadSceneNow("Bench", [](engine::Engine& e, engine::Scene&) {
    auto& finger = e.CreateObject("FingerJoystick").AddComponent<engine::Joystick>();
    finger.horizontalAxisName = "Horizontal_Finger";
    finger.verticalAxisName = "Vertical_Finger";
    finger.SetArea({0, 0}, {1080, 960});
    auto& foot = e.CreateObject("FootJoystick").AddComponent<engine::Joystick>();
    foot.horizontalAxisName = "Horizontal_Foot";
    foot.axesToUse = engine::Joystick::AxisOption::OnlyHorizontal;
    foot.SetArea({0, 960}, {1080, 960});
    e.CreateObject("Fighter").AddComponent<AxisReader>();
  });
  // Each press lands inside one joystick's area: y 300 in the upper one, y 1500 in the lower one
  // that starts at 960. The ids 1 and 2 must match those in the moves below.
  input.PressPointer({300, 300}, 1);
  input.PressPointer({500, 1500}, 2);
  float t = 0;
  auto step = [&] {
    t += 1;
    // Runs from 0 to 99 and jumps back, so the first touch stays between (300, 300) and (399,
    // 201), within its area.
    const float wobble = static_cast<float>(static_cast<int>(t) % 100);
    input.MovePointer({300 + wobble, 300 - wobble}, 1);
    input.MovePointer({500 - wobble, 1500}, 2);
    engine.RunFrame();
  };
  for (int i = 0; i < 10; ++i) step();

  bench::MeasureAllocations(state, step);
}
BENCHMARK(BM_InputFrameTwoHeldJoysticks);

}  // namespace
