#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace testsupport {

// Two frames drawn with drawing switched on for them only (software drawing of every frame is
// slow), the picture saved as screenshots/<name>.png beside the test program for a person to
// look at, and its pixels for the test's own checks.
inline engine::RenderSystem::Pixels ReviewShot(engine::Engine& engine, engine::RenderSystem& render,
                                               const std::string& name) {
  render.SetDrawingEnabled(true);
  engine.RunFrames(2);
  render.SetDrawingEnabled(false);
  const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
  std::filesystem::create_directories(folder);
  render.SavePng(folder / (name + ".png"));
  return render.ReadPixels();
}

}  // namespace testsupport
