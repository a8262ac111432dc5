#include "bench/game/Box2DStepClock.h"

#include <box2d/b2_world.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

thread_local bool running = false;
thread_local double spent = 0;

}  // namespace

namespace bench {

Box2DStepClock::Box2DStepClock() {
  running = true;
  spent = 0;
}

Box2DStepClock::~Box2DStepClock() {
  running = false;
}

double Box2DStepClock::seconds() const {
  return spent;
}

}  // namespace bench

// The executable's definition comes before the shared library's, so every step the engine takes
// lands here; the library's own is the next one the loader finds. A member function without
// virtual dispatch is called as a function taking the object first.
void b2World::Step(float timeStep, int velocityIterations, int positionIterations) {
  using LibraryStep = void (*)(b2World*, float, int, int);
  static const auto library =
      reinterpret_cast<LibraryStep>(dlsym(RTLD_NEXT, "_ZN7b2World4StepEfii"));
  if (!library) {
    std::fputs("Box2D's world step is not in a library after this program\n", stderr);
    std::abort();
  }
  if (!running) {
    library(this, timeStep, velocityIterations, positionIterations);
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  library(this, timeStep, velocityIterations, positionIterations);
  spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
