/*
 * Routes routine frames through the engine's pool and records on the promise what a suspended
 * routine waits for, which the scheduler reads later to decide when to resume it.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/FramePool.h"
#include "engine/core/Scheduler.h"

namespace engine {

void* Routine::promise_type::operator new(std::size_t size) {
  Engine* engine = Engine::TryCurrent();
  return FramePool::Allocate(engine ? &engine->framePool() : nullptr, size);
}

void Routine::promise_type::operator delete(void* block, std::size_t size) noexcept {
  Engine* engine = Engine::TryCurrent();
  FramePool::Free(engine ? &engine->framePool() : nullptr, block, size);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  auto& promise = h.promise();
  promise.wait = WaitKind::Seconds;
  // Stores a moment, not a duration: at 10.0 seconds, a wait of 0.5 gives 10.5.
  promise.until = promise.scheduler->ScaledNow() + static_cast<double>(seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  auto& promise = h.promise();
  promise.wait = WaitKind::RealSeconds;
  promise.until = promise.scheduler->RealNow() + static_cast<double>(seconds);
}

bool WaitForRoutine::await_suspend(Routine::Handle h) const {
  auto& promise = h.promise();
  // Returning false resumes the caller at once, since there is nothing left to wait for.
  if (!promise.scheduler->IsRunning(routine)) return false;
  promise.wait = WaitKind::Routine;
  promise.awaited = routine;
  return true;
}

}  // namespace engine

namespace engine {

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto& promise = parent.promise();
  // Start runs the child up to its first suspension. A child that never suspends has already ended
  // here, and the parent goes on without losing a frame.
  RoutineHandle started = promise.scheduler->Start(promise.owner, std::move(child));
  if (!promise.scheduler->IsRunning(started)) return false;
  promise.wait = WaitKind::Routine;
  promise.awaited = started;
  return true;
}

}  // namespace engine
