#pragma once

#include "app/CommandLine.h"
#include "scenes/GameSetup.h"

// A recording made without a window: --frames N of a human-like player against the computer on
// the manual clock (1/60 s a frame), written as the window writes its recordings. Another build
// (the browser's, under Node) plays it back hash for hash with --headless --replay.
class HeadlessRecording {
 public:
  // Exit 0 with one line saying what was written; 1 (one line on standard error) when the file
  // cannot be written.
  static int Run(const CommandLine& options, GameSetupOptions setup);
};
