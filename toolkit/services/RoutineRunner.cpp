/*
 * Gives a routine a scene object of its own to run on, so the caller needs no component to start
 * it.
 */
#include "toolkit/services/RoutineRunner.h"

#include <utility>

#include "engine/core/Engine.h"
#include "toolkit/services/RoutineRunnerInstance.h"

namespace DIvade {

engine::RoutineHandle RoutineRunner::StartRoutine(engine::Routine routine) {
  engine::GameObject& holder = engine::Engine::Current().CreateObject("RoutineRunner");
  return holder.AddComponent<RoutineRunnerInstance>().ProcessWork(std::move(routine));
}

}  // namespace DIvade
