/*
 * Owns an engine with a hand-driven clock and advances it by frames, either for a span of unscaled
 * time or until a condition holds.
 */
#include "tests/support/HeadlessFixture.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace testsupport {

HeadlessFixture::HeadlessFixture() {
  // The engine takes ownership of the clock, so the raw pointer is saved before the move and stays
  // valid as long as `engine_`.
  auto clock = std::make_unique<engine::ManualClock>();
  clock_ = clock.get();
  engine_ = std::make_unique<engine::Engine>(std::move(clock), 12345);
}

HeadlessFixture::~HeadlessFixture() = default;

engine::Scene& HeadlessFixture::BuildScene(
    const std::function<void(engine::Engine&, engine::Scene&)>& build, std::string name) {
  return engine_->LoadSceneNow(std::move(name), build);
}

void HeadlessFixture::RunSeconds(float seconds) {
  const double target = engine_->time().unscaledTime + static_cast<double>(seconds);
  // A small tolerance so 0.5 s at 1/60 s a frame is 30 frames, not 31.
  while (engine_->time().unscaledTime + 1e-6 < target) engine_->RunFrame();
}

bool HeadlessFixture::DriveUntil(const std::function<bool()>& condition) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The condition is tested before the first frame, so one that already holds runs none.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > guard) return false;
    RunFrames(1);
    std::this_thread::yield();
  }
  return true;
}

}  // namespace testsupport
