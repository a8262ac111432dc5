#include "engine/core/Routine.h"

#include "engine/core/Scheduler.h"

namespace engine {

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  auto& promise = h.promise();
  promise.wait = WaitKind::Seconds;
  promise.until = promise.scheduler->ScaledNow() + static_cast<double>(seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  auto& promise = h.promise();
  promise.wait = WaitKind::RealSeconds;
  promise.until = promise.scheduler->RealNow() + static_cast<double>(seconds);
}

bool WaitForRoutine::await_suspend(Routine::Handle h) const {
  auto& promise = h.promise();
  if (!promise.scheduler->IsRunning(routine)) return false;
  promise.wait = WaitKind::Routine;
  promise.awaited = routine;
  return true;
}

}  // namespace engine

namespace engine {

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto& promise = parent.promise();
  RoutineHandle started = promise.scheduler->Start(promise.owner, std::move(child));
  if (!promise.scheduler->IsRunning(started)) return false;
  promise.wait = WaitKind::Routine;
  promise.awaited = started;
  return true;
}

}  // namespace engine
