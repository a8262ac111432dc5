#include "app/HeadlessRun.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "scenes/GameSetup.h"

engine::Result<> CheckScreenshotSize(const CommandLine& options) {
  if (options.screenshot.empty()) return {};
  const engine::RenderSystem::Size limit = engine::RenderSystem::OffscreenLimit();
  if (options.screenshotWidth <= limit.width && options.screenshotHeight <= limit.height) return {};
  return engine::Failure("--size " + std::to_string(options.screenshotWidth) + "x" +
                         std::to_string(options.screenshotHeight) +
                         " is larger than the renderer draws (" + std::to_string(limit.width) +
                         "x" + std::to_string(limit.height) + " at most)");
}

int RunHeadless(const CommandLine& options, void (*registerScenes)(engine::Engine&),
                GameSetupOptions setup) {
  engine::Engine engine(std::make_unique<engine::ManualClock>(), options.seed.value_or(0));
  // The screen stays the 1080 × 1920 reference, as with the window: whatever the picture's
  // size, the UI is laid out the same and the picture shows what the window would.
  if (!options.screenshot.empty()) {
    if (const engine::Result<> size = CheckScreenshotSize(options); !size) {
      std::fprintf(stderr, "knucklebout: %s; try --help\n", size.error().c_str());
      return 2;
    }
    setup.offscreenWidth = options.screenshotWidth;
    setup.offscreenHeight = options.screenshotHeight;
  } else {
    // Nothing is drawn: no video, and no layout, text or meshes that nobody sees (the matches
    // play the same without them).
    setup.decodeVideo = false;
    setup.presentation = false;
  }
  setup.readOnlyPreferences = true;
  try {
    InstallGameServices(engine, setup);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "knucklebout: %s\n", e.what());
    return 1;
  }
  engine::RenderSystem* render = engine.GetSystem<engine::RenderSystem>();
  if (!options.screenshot.empty() && !render) {
    std::fprintf(stderr, "knucklebout: cannot draw a picture of %dx%d pixels\n",
                 options.screenshotWidth, options.screenshotHeight);
    return 1;
  }
  registerScenes(engine);
  engine.LoadSceneNow(0);
  if (options.scene > 0) engine.LoadSceneNow(options.scene);
  engine.RunFrames(options.frames);
  engine::Log::Info("ran " + std::to_string(options.frames) + " frames");
  if (!render) return 0;
  if (!render->SavePng(options.screenshot)) {
    std::fprintf(stderr, "knucklebout: cannot write the screenshot %s\n",
                 options.screenshot.c_str());
    return 1;
  }
  engine::Log::Info("wrote the screenshot " + options.screenshot);
  return 0;
}
