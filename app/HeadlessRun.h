#pragma once

#include <string>

#include "app/CommandLine.h"
#include "engine/core/Result.h"
#include "scenes/GameSetup.h"

namespace engine {
class Engine;
}

// Refuses a screenshot (options.screenshot) larger than the offscreen renderer draws (its stated
// maximum texture size, within our own bound), saying why.
[[nodiscard]] engine::Result<> CheckScreenshotSize(const CommandLine& options);

// A run without a window on the manual clock: scene 0 of the build list that `registerScenes`
// makes, for options.frames frames. With options.screenshot set, the frames are drawn into an
// offscreen picture of the asked size, which is written as a PNG at the end.
// Returns the exit code: 0; 2 (with one line on standard error) for a picture larger than the
// renderer draws; 1 (with one line) when the picture cannot be made or written.
int RunHeadless(const CommandLine& options, void (*registerScenes)(engine::Engine&),
                GameSetupOptions setup = {});
