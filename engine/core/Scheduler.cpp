/*
 * Runs coroutines as numbered records. Start takes over the coroutine handle and runs it to its
 * first wait; RunPhase later resumes the records whose wait is over. Resume ends either in
 * StampWait, which notes when the new wait began, or in Finish, which destroys the coroutine frame
 * and puts the slot on the free list. Finish also raises the slot's generation, so handles to an
 * ended routine stop matching. Start and Finish keep liveCount_ and the owner's liveRoutines_ in
 * step, and StopAll counts on the latter.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {

Scheduler::Scheduler(Engine& engine) : engine_(engine) {
  // Slot 0 is a placeholder that holds no routine, so 0 can mean an empty free list and a handle
  // to nothing.
  records_.emplace_back();
}

Scheduler::~Scheduler() {
  for (Record& record : records_)
    if (record.live && record.handle) record.handle.destroy();
}

double Scheduler::ScaledNow() const {
  return engine_.time().time;
}
double Scheduler::RealNow() const {
  return engine_.time().unscaledTime;
}

RoutineHandle Scheduler::Start(Component* owner, Routine routine, std::string_view name) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  uint32_t slot;
  // The free list is last in, first out: if slots 3 and then 5 finish, the next Start takes 5, the
  // one after it 3.
  if (freeHead_ != 0) {
    slot = freeHead_;
    freeHead_ = records_[slot].nextFree;
  } else {
    slot = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& record = records_[slot];
  record.handle = handle;
  record.owner = owner;
  record.name.assign(name);
  record.live = true;
  record.running = false;
  record.stopRequested = false;
  handle.promise().scheduler = this;
  handle.promise().owner = owner;
  ++liveCount_;
  if (owner) ++owner->liveRoutines_;
  // Built before Resume, because a routine that ends at once has its generation raised there,
  // which makes this handle stale. Resume may also grow records_, after which `record` must not be
  // touched.
  RoutineHandle result{slot, record.generation};
  Resume(slot);
  return result;
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
  if (handle.slot == 0 || handle.slot >= records_.size()) return false;
  const Record& record = records_[handle.slot];
  return record.live && record.generation == handle.generation && !record.stopRequested;
}

void Scheduler::Stop(RoutineHandle handle) {
  if (!IsRunning(handle)) return;
  Record& record = records_[handle.slot];
  // A coroutine must not be destroyed while it executes, so a routine that stops itself is only
  // flagged, and Resume finishes it once control is back.
  if (record.running)
    record.stopRequested = true;  // finished when it next suspends
  else
    Finish(handle.slot);
}

void Scheduler::Stop(const Component* owner, std::string_view name) {
  for (uint32_t i = 1; i < records_.size(); ++i) {
    Record& record = records_[i];
    if (record.live && record.owner == owner && record.name == name)
      Stop(RoutineHandle{i, record.generation});
  }
}

void Scheduler::StopAll(const Component* owner) {
  if (liveCount_ == 0 || !owner) return;
  // Once all of its routines are met, none is left further on (a bullet's each time it is spent
  // would otherwise walk every routine of the scene).
  uint32_t left = owner->liveRoutines_;
  // A running routine that is merely flagged stays live and counted, so it still uses up one of
  // `left`.
  for (uint32_t i = 1; left > 0 && i < records_.size(); ++i) {
    Record& record = records_[i];
    if (!record.live || record.owner != owner) continue;
    --left;
    Stop(RoutineHandle{i, record.generation});
  }
}

int Scheduler::CountFor(const Component* owner) const {
  int n = 0;
  for (const Record& record : records_)
    if (record.live && !record.stopRequested && record.owner == owner) ++n;
  return n;
}

bool Scheduler::Eligible(const Record& record, Phase phase) const {
  const auto& promise = record.handle.promise();
  const FrameTime& time = engine_.time();
  // Waiting on a routine can end in whichever phase comes next; a stale handle or a requested stop
  // counts as ended.
  if (promise.wait == WaitKind::Routine) return !IsRunning(promise.awaited);
  switch (phase) {
    case Phase::FixedStep:
      return promise.wait == WaitKind::FixedStep && time.fixedStepCount > record.waitFixedStep;
    case Phase::EndOfFrame:
      // Compared by phase serial, not by frame, so a wait begun in the Frame phase can end later
      // in the same frame.
      return promise.wait == WaitKind::EndOfFrame && phaseSerial_ > record.waitSerial;
    case Phase::Frame:
      // A wait begun in frame 10 lasts until frame 11 at least, even one of zero seconds, and its
      // condition is not asked before then.
      if (time.frameCount <= record.waitFrame) return false;
      switch (promise.wait) {
        case WaitKind::Frame:
          return true;
        case WaitKind::Seconds:
          return time.time >= promise.until;
        case WaitKind::RealSeconds:
          return time.unscaledTime >= promise.until;
        case WaitKind::Until:
          return promise.condition();
        default:
          return false;
      }
  }
  return false;
}

void Scheduler::RunPhase(Phase phase) {
  ++phaseSerial_;
  if (liveCount_ == 0) return;
  // Records started during this phase land at higher slots or reused lower ones; the wait stamp
  // keeps them from resuming in the phase that started them.
  const uint32_t count = static_cast<uint32_t>(records_.size());
  for (uint32_t i = 1; i < count; ++i) {
    Record& record = records_[i];
    if (!record.live || record.running || record.stopRequested) continue;
    // A routine stamped during phase 8 is skipped for the rest of phase 8 and considered from
    // phase 9 on.
    if (record.waitSerial >= phaseSerial_) continue;
    // Starts false, so a condition that throws does not resume its routine.
    bool eligible = false;
    engine_.Guarded(record.owner, "a routine's wait condition",
                    [&] { eligible = Eligible(record, phase); });
    if (eligible) Resume(i);
  }
}

void Scheduler::StampWait(Record& record) {
  const FrameTime& time = engine_.time();
  record.waitSerial = phaseSerial_;
  record.waitFrame = time.frameCount;
  record.waitFixedStep = time.fixedStepCount;
}

void Scheduler::Resume(uint32_t slot) {
  // Handle and owner are copied out because the routine may start others and move the records.
  Routine::Handle handle = records_[slot].handle;
  Component* owner = records_[slot].owner;
  records_[slot].running = true;
  handle.promise().wait = WaitKind::None;
  handle.resume();
  // The vector may have grown while the routine ran: look the record up again.
  Record& record = records_[slot];
  record.running = false;
  if (auto error = handle.promise().error) {
    handle.promise().error = nullptr;
    engine_.ReportException(owner, "a routine", error);
    Finish(slot);
    return;
  }
  if (handle.done() || record.stopRequested) {
    Finish(slot);
    return;
  }
  StampWait(record);
}

void Scheduler::Finish(uint32_t slot) {
  // The record is fully retired before the frame is destroyed, since destructors of the routine's
  // locals may call back into the scheduler and even reuse this slot.
  Record& record = records_[slot];
  Routine::Handle handle = record.handle;
  if (record.owner) --record.owner->liveRoutines_;
  record.live = false;
  record.handle = {};
  record.owner = nullptr;
  record.name.clear();
  ++record.generation;
  record.nextFree = freeHead_;
  freeHead_ = slot;
  --liveCount_;
  // Destroying the frame runs the destructors of its locals, never its remaining steps.
  if (handle) handle.destroy();
}

}  // namespace engine
