#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;
class Engine;

// Runs the routines of every component. Records live in one vector indexed by handle slot, so a
// phase walks them in start order without allocating; slots are reused through a free list.
class Scheduler {
 public:
  enum class Phase { FixedStep, Frame, EndOfFrame };

  explicit Scheduler(Engine& engine);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Registers the routine and runs it at once up to its first wait. Returns a stale handle when
  // the routine ended before its first wait.
  RoutineHandle Start(Component* owner, Routine routine, std::string_view name = {});

  bool IsRunning(RoutineHandle handle) const;
  void Stop(RoutineHandle handle);
  void Stop(const Component* owner, std::string_view name);
  void StopAll(const Component* owner);
  int CountFor(const Component* owner) const;
  int Count() const { return liveCount_; }

  void RunPhase(Phase phase);

  double ScaledNow() const;
  double RealNow() const;

  void Reserve(size_t routines) { records_.reserve(routines + 1); }

 private:
  struct Record {
    Routine::Handle handle;
    Component* owner = nullptr;  // routines are stopped before their owner is freed
    std::string name;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
    uint64_t waitSerial = 0;
    int64_t waitFrame = 0;
    int64_t waitFixedStep = 0;
    bool live = false;
    bool running = false;
    bool stopRequested = false;
  };

  bool Eligible(const Record& record, Phase phase) const;
  void Resume(uint32_t slot);
  void Finish(uint32_t slot);
  void StampWait(Record& record);

  Engine& engine_;
  std::vector<Record> records_;
  uint32_t freeHead_ = 0;
  uint64_t phaseSerial_ = 1;
  int liveCount_ = 0;
};

}  // namespace engine
