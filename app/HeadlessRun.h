#pragma once

#include "app/CommandLine.h"
#include "scenes/GameSetup.h"

namespace engine {
class Engine;
}

// A run without a window on the manual clock: scene 0 of the build list that `registerScenes`
// makes, for options.frames frames. With options.screenshot set, the frames are drawn into an
// offscreen picture of the asked size, which is written as a PNG at the end.
// Returns the exit code: 0, or 1 (with one line on standard error) when the picture cannot be
// made or written.
int RunHeadless(const CommandLine& options, void (*registerScenes)(engine::Engine&),
                GameSetupOptions setup = {});
