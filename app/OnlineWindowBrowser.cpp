// Online play in the browser build is still to come: the page has no sockets of its own, and the
// WebSocket transport is the desktop's.
#include <cstdio>

#include "app/OnlineWindow.h"

int OnlineWindow::Run(const CommandLine&, GameSetupOptions) {
  std::fprintf(stderr, "knucklebout: online play is not in the browser build yet\n");
  return 2;
}
