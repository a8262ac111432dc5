// The desktop's frame loop: the program's own loop, asleep while the game is away.
#include "engine/backend/sdl/SdlWindow.h"

#include "engine/backend/sdl/WindowClock.h"
#include "engine/core/Engine.h"

namespace engine {

void SdlWindow::RunUntilQuit(Engine& engine) {
  while (!engine.quitRequested()) {
    if (!paused_) {
      engine.RunFrame();
      continue;
    }
    // Ten waits a second at most: the loop stays asleep while the game is away.
    while (!WaitWhilePaused(engine, 100) && !engine.quitRequested()) {
    }
    if (auto* clock = dynamic_cast<WindowClock*>(&engine.clock())) clock->Skip();
  }
}

}  // namespace engine
