#include "engine/core/Routine.h"

#include "engine/core/Scheduler.h"

#include <new>
#include <vector>

namespace engine {

namespace {

// Free blocks by size class (64-byte steps up to 4 KiB); larger frames use the heap directly.
// Routines live on the main thread, so the pool needs no lock.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;

struct FramePool {
  std::vector<void*> free[kClasses];
  ~FramePool() {
    for (auto& list : free)
      for (void* block : list) ::operator delete(block);
  }
};

FramePool& Pool() {
  static FramePool pool;
  return pool;
}

std::size_t ClassOf(std::size_t size) {
  return (size + kGranule - 1) / kGranule;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  auto& list = Pool().free[c];
  if (!list.empty()) {
    void* block = list.back();
    list.pop_back();
    return block;
  }
  return ::operator new(c* kGranule);
}

void Routine::promise_type::operator delete(void* block, std::size_t size) noexcept {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(block);
    return;
  }
  Pool().free[c].push_back(block);
}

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
