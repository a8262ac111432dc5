// The browser's frame loop. A page may not loop by itself: the browser calls one frame each time
// it repaints (requestAnimationFrame), so RunUntilQuit hands the loop over and never returns.
// The callers' stack is given back to the page as it unwinds, so what the loop uses must not
// live there: the engine and whatever its frames reach belong on the heap. A
// hidden tab pauses the game at once, from the page's own notice: the browser stops calling
// frames while hidden, so a pause seen only in the next frame would come too late for the sound.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <functional>
#include <utility>

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/WindowClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void SdlWindow::RunUntilQuit(Engine& engine) {
  struct Loop {
    SdlWindow* window;
    Engine* engine;
    bool wasPaused;
    bool toldQuit;
  };
  static Loop loop;  // process-wide: one page, one main loop
  loop = {this, &engine, paused_, false};

  emscripten_set_visibilitychange_callback(
      &loop, false, [](int, const EmscriptenVisibilityChangeEvent* event, void* data) -> EM_BOOL {
        auto& state = *static_cast<Loop*>(data);
        state.window->SetFocus(*state.engine, state.window->focused_, event->hidden != 0);
        if (state.window->paused_) state.wasPaused = true;
        return false;
      });

  emscripten_set_main_loop_arg(
      [](void* data) {
        auto& state = *static_cast<Loop*>(data);
        Engine& engine = *state.engine;
        SdlWindow& window = *state.window;
        if (engine.quitRequested() && window.afterQuit_) {
          // Taken out first: it may end the engine this window belongs to.
          const std::function<void()> afterQuit = std::exchange(window.afterQuit_, {});
          emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
          afterQuit();
          return;
        }
        if (engine.quitRequested() && !state.toldQuit) {
          // A page has no quit: the player leaves by closing the tab. Stopping the frames
          // would only freeze the picture, so the game goes on.
          Log::Info("quit asked: a page keeps running until its tab is closed");
          state.toldQuit = true;
        }
        if (window.paused_) {
          // Events only (a click back into the page, the tab shown again); no frame.
          window.WaitWhilePaused(engine, 0);
          state.wasPaused = true;
          return;
        }
        if (state.wasPaused) {
          // The time away does not count.
          if (auto* clock = dynamic_cast<WindowClock*>(&engine.clock())) clock->Skip();
          state.wasPaused = false;
        }
        engine.RunFrame();
      },
      &loop, 0, true);
}

}  // namespace engine
