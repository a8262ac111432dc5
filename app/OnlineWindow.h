#pragma once

#include "app/CommandLine.h"
#include "scenes/GameSetup.h"

// An online match in the window, as `--host SIDE` or `--join CODE` asks: a lobby window shows the
// room's code until the other player is in, then the match's own window plays it at 60 frames a
// second through the relay (`--connect`). The window's title says when the match waits for the
// other player, with the seconds left; the end's reason shows on the field. Exit code.
class OnlineWindow {
 public:
  static int Run(const CommandLine& options, GameSetupOptions setup);
};
