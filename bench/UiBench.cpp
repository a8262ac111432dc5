#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GuiSystem.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/storage/Folders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"

namespace {

using engine::UiBuilder;
using engine::Vec2;

constexpr int kWarmUpFrames = 10;

struct Screen {
  std::unique_ptr<engine::Engine> engine;
  engine::RenderSystem* render = nullptr;
  std::vector<engine::Text*> labels;
};

// 60 controls (20 buttons, 20 sliders, 20 toggles, each button and toggle with its own label)
// and 30 more labels on a 1080 × 1920 canvas, drawn offscreen at 540 × 960 (SDL's software
// renderer: most of a frame's time is its blending, not the UI's work). Without `draw`, no
// drawing service: the UI still lays out, tints and checks its meshes.
Screen BuildScreen(bool draw = true) {
  Screen s;
  s.engine = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
  s.engine->AddSystem<engine::Input>();
  if (draw) s.render = &s.engine->AddSystem<engine::RenderSystem>(540, 960);
  engine::FontLibrary::Of(*s.engine).SetFolder(engine::Folders::Data(*s.engine) / "fonts");
  s.engine->LoadSceneNow("Bench", [&](engine::Engine& e, engine::Scene&) {
    engine::Canvas& canvas = UiBuilder::CreateCanvas(e);
    engine::Transform& root = canvas.transform();
    UiBuilder::CreatePanel(root, "Backdrop", {0.1f, 0.12f, 0.16f, 1});
    for (int i = 0; i < 20; ++i) {
      const float y = 900 - 90.0f * static_cast<float>(i);
      UiBuilder::CreateButton(root, "Button", "Button " + std::to_string(i), {-380, y}, {300, 80});
      UiBuilder::CreateSlider(root, "Slider", {0, y}, {320, 40}, 0, 10, static_cast<float>(i % 10));
      UiBuilder::CreateToggle(root, "Toggle", "On", {380, y}, i % 2 == 0, {260, 60});
    }
    for (int i = 0; i < 30; ++i) {
      const float x = -400 + 270.0f * static_cast<float>(i % 4);
      const float y = -900 + 50.0f * static_cast<float>(i / 4);
      s.labels.push_back(
          &UiBuilder::CreateText(root, "Label", "Label 00:00", {x, y}, {260, 50}, 30));
    }
  });
  s.engine->RunFrames(kWarmUpFrames);
  return s;
}

void RunStill(benchmark::State& state, bool draw, bool mouse = false) {
  Screen s = BuildScreen(draw);
  if (mouse) {
    // At rest over the middle of the first button, which is then hovered every frame.
    s.engine->GetSystem<engine::Input>()->MovePointer({540 - 380, 960 + 900});
    s.engine->RunFrames(2);
  }
  auto& ui = engine::UiSystem::Of(*s.engine);
  bench::MeasureAllocations(state, [&] { s.engine->RunFrame(); });
  state.counters["graphics"] = ui.lastFrameGraphics();
  state.counters["rebuilds"] = ui.lastFrameRebuilds();
  state.counters["batches"] = ui.lastFrameBatches();
  if (ui.lastFrameRebuilds() != 0) state.SkipWithError("a still screen rebuilt a mesh");
  if (mouse && !ui.events().hovered()) state.SkipWithError("the mouse rests over no control");
}

// A still screen: layout, tints and drawing, nothing rebuilt.
void BM_UiStillScreenFrame(benchmark::State& state) {
  RunStill(state, true);
}
BENCHMARK(BM_UiStillScreenFrame)->Unit(benchmark::kMicrosecond);

// The UI's own share of that frame, with nothing rasterised.
void BM_UiStillScreenWithoutRenderer(benchmark::State& state) {
  RunStill(state, false);
}
BENCHMARK(BM_UiStillScreenWithoutRenderer)->Unit(benchmark::kMicrosecond);

// The same with the mouse resting over a button: what the hover adds.
void BM_UiStillScreenUnderTheMouse(benchmark::State& state) {
  RunStill(state, false, true);
}
BENCHMARK(BM_UiStillScreenUnderTheMouse)->Unit(benchmark::kMicrosecond);

// How a screen's frame grows with its controls: `range(0)` buttons, each with its label, on a
// grid over the canvas, the mouse resting over the first; layout, tints and hover without
// drawing. us_per_control is the frame over the controls.
void BM_UiControlsOnAScreen(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto engine = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
  engine->AddSystem<engine::Input>();
  engine::FontLibrary::Of(*engine).SetFolder(engine::Folders::Data(*engine) / "fonts");
  engine->LoadSceneNow("Bench", [&](engine::Engine& e, engine::Scene&) {
    engine::Transform& root = UiBuilder::CreateCanvas(e).transform();
    for (int i = 0; i < count; ++i) {
      const float x = -520 + 26.0f * static_cast<float>(i % 40) + 13;
      const float y = 940 - 76.0f * static_cast<float>(i / 40) - 38;
      UiBuilder::CreateButton(root, "Button", std::to_string(i % 10), {x, y}, {24, 60});
    }
  });
  engine->GetSystem<engine::Input>()->MovePointer({20 + 13, 1920 - 40});
  engine->RunFrames(kWarmUpFrames);
  auto& ui = engine::UiSystem::Of(*engine);
  bench::MeasureAllocations(state, [&] { engine->RunFrame(); });
  if (ui.lastFrameRebuilds() != 0) state.SkipWithError("a still screen rebuilt a mesh");
  if (!ui.events().hovered()) state.SkipWithError("the mouse rests over no control");
  state.counters["graphics"] = ui.lastFrameGraphics();
  state.counters["us_per_control"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UiControlsOnAScreen)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// As the still screen with one label changing every frame (a clock, same length): one text
// rebuilt a frame.
void BM_UiOneLabelChangingFrame(benchmark::State& state) {
  Screen s = BuildScreen();
  auto& ui = engine::UiSystem::Of(*s.engine);
  engine::Text& clock = *s.labels.front();
  char text[16];
  int tick = 0;
  auto next = [&] {
    std::snprintf(text, sizeof text, "Label %02d:%02d", (tick / 60) % 60, tick % 60);
    clock.text.assign(text);
    ++tick;
  };
  // A minute of ticks: every digit in every place, so their glyphs are in the atlas.
  for (int i = 0; i < 60; ++i) {
    next();
    s.engine->RunFrame();
  }
  bench::MeasureAllocations(state, [&] {
    next();
    s.engine->RunFrame();
  });
  state.counters["rebuilds"] = ui.lastFrameRebuilds();
}
BENCHMARK(BM_UiOneLabelChangingFrame)->Unit(benchmark::kMicrosecond);

// The "is the pointer over a control" answer, top to bottom of the screen.
void BM_UiPointerOverQuery(benchmark::State& state) {
  Screen s = BuildScreen();
  engine::EventSystem* events = s.engine->GetSystem<engine::EventSystem>();
  float y = 0;
  int over = 0;
  bench::MeasureAllocations(state, [&] {
    over += events->IsOverUi({160, y}, 0) ? 1 : 0;
    y = y > 1900 ? 0 : y + 37;
    benchmark::DoNotOptimize(over);
  });
}
BENCHMARK(BM_UiPointerOverQuery)->Unit(benchmark::kMicrosecond);

// A toast drawn by the immediate-mode GUI each frame over an otherwise empty engine.
class ToastDrawer final : public engine::Component {
 public:
  std::shared_ptr<engine::Texture> box = engine::Texture::Solid({0, 0, 0, 191});
  engine::GuiStyle style;

 protected:
  void OnGUI() override {
    engine::GuiSystem& gui = engine::GuiSystem::Of(engine());
    gui.SetDepth(-1);
    const Vec2 size = gui.CalcSize("Copied to the clipboard", style);
    const engine::Rect r{(1080 - size.x) * 0.5f, (1920 - size.y) * 0.9f, size.x, size.y};
    gui.DrawTexture({r.x - 5, r.y - 5, r.width + 10, r.height + 10}, box);
    gui.Label(r, "Copied to the clipboard", style);
  }
};

void BM_GuiToastFrame(benchmark::State& state) {
  auto engine = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
  engine->AddSystem<engine::RenderSystem>(540, 960);
  engine::FontLibrary::Of(*engine).SetFolder(engine::Folders::Data(*engine) / "fonts");
  engine->LoadSceneNow("Bench", [](engine::Engine& e, engine::Scene&) {
    auto& toast = e.CreateObject("Toast").AddComponent<ToastDrawer>();
    toast.style.fontSize = 55;
    toast.style.fixedHeight = 75;
  });
  engine->RunFrames(kWarmUpFrames);
  bench::MeasureAllocations(state, [&] { engine->RunFrame(); });
}
BENCHMARK(BM_GuiToastFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
