/*
 * Measures frame lengths as differences between successive readings of a replaceable time source;
 * Skip takes a reading and discards the difference.
 */
#include "engine/backend/sdl/WindowClock.h"

#include <chrono>

namespace engine {
namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// last_ can call now_ here because now_ is declared, and so initialised, before it.
WindowClock::WindowClock(Now now)
    : now_(now ? std::move(now) : Now(SteadySeconds)), last_(now_()) {}

float WindowClock::NextFrameDelta() {
  const double now = now_();
  const double delta = now - last_;
  last_ = now;
  return delta > 0 ? static_cast<float>(delta) : 0.0f;
}

void WindowClock::Skip() {
  last_ = now_();
}

}  // namespace engine
