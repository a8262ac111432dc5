#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "scenes/GameSetup.h"

namespace engine {
class Engine;
class SdlWindow;
}  // namespace engine
class OnlineSession;

// Online play in the program's one window: the menu's ONLINE panel talks to the relay through
// the lobby given to the menu's engine, and when both players are in, the menu's engine gives
// its window up and goes, the match's engine is made and plays in the same window at 60 frames
// a second, and at its end the window goes back to a new menu, which shows why it ended.
//
// The relay is the `relay` preference (ADDRESS:PORT, 127.0.0.1:7777 when unset); --connect goes
// over it for the run. In the browser build the page's loop never returns to the caller: there
// the match takes the menu's place from inside that loop, and TakeMatch and Play have nothing
// to do.
class OnlineWindow {
 public:
  OnlineWindow(const CommandLine& options, GameSetupOptions setup);
  ~OnlineWindow();
  OnlineWindow(const OnlineWindow&) = delete;
  OnlineWindow& operator=(const OnlineWindow&) = delete;

  // The window of the next engine: the one kept from the last engine, or a new one.
  engine::SdlWindow& OpenWindow(engine::Engine& engine);
  // Gives the menu's engine (in `window`) its lobby; with `askNow`, the room the command line
  // asks for (--host SIDE, --join CODE) is asked for at once.
  void InstallLobby(engine::Engine& menu, engine::SdlWindow& window, bool askNow);
  // After the menu's last frame: true when its lobby has a match to play; the window is then
  // kept for it. The menu's engine must go before Play.
  bool TakeMatch(engine::Engine& menu, engine::SdlWindow& window);

  struct Played {
    std::string reason;  // why the match ended, as the player reads it
    bool quit = false;   // the window was closed
  };
  // Plays the match taken, in the kept window, which is kept again at its end.
  Played Play();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
