#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/LogCapture.h"

namespace testsupport {

// A headless engine on the manual clock (frames of exactly 1/60 s) with the log captured.
class HeadlessFixture : public ::testing::Test {
 protected:
  HeadlessFixture();
  ~HeadlessFixture() override;

  // Builds a scene outside the build list; its objects wake once `build` returns.
  engine::Scene& BuildScene(const std::function<void(engine::Engine&, engine::Scene&)>& build,
                            std::string name = "Test");

  void RunFrames(int frames) { engine_->RunFrames(frames); }
  // Runs whole frames until at least `seconds` of unscaled time have passed.
  void RunSeconds(float seconds);
  // Runs frames until `condition` holds, for work that ends on another thread (a request, a
  // worker). The wall-clock guard (20 s) is far beyond every bound a test sets, so reaching it
  // means the work hung: false then.
  bool DriveUntil(const std::function<bool()>& condition);

  engine::Engine& engine() { return *engine_; }
  engine::ManualClock& clock() { return *clock_; }
  const engine::LogCapture& log() const { return log_; }

  engine::LogCapture log_;
  engine::ManualClock* clock_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testsupport
