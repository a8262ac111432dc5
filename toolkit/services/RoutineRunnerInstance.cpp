/*
 * Awaits the given routine inside a second one started on this component, so the object is
 * destroyed strictly after the work has ended.
 */
#include "toolkit/services/RoutineRunnerInstance.h"

#include <utility>

#include "engine/core/Engine.h"

namespace DIvade {

void RoutineRunnerInstance::Awake() {
  engine().DontDestroyOnLoad(gameObject());
}

engine::RoutineHandle RoutineRunnerInstance::ProcessWork(engine::Routine routine) {
  return StartRoutine(DestroyWhenComplete(std::move(routine)));
}

engine::Routine RoutineRunnerInstance::DestroyWhenComplete(engine::Routine routine) {
  co_await std::move(routine);
  engine().Destroy(gameObject());
}

}  // namespace DIvade
