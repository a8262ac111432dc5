#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/core/Event.h"

namespace DIvade {

// The queue behind Loom: events handed in from any thread, run on the engine's main thread. The
// lock is re-entrant, so a listener running during Drain may queue more from the main thread
// (those run in the same drain); other threads wait for the lock and their events run in a
// later frame.
class MainThreadQueue {
 public:
  // Any thread: waits for the lock, appends, releases.
  void QueueOnMainThread(std::function<void()> event);
  // Any thread: all of the event's listeners, in the order they were added, when it runs.
  void QueueOnMainThread(std::shared_ptr<engine::Event<>> event);

  // Main thread: when the lock is free, runs events oldest first until the queue is empty and
  // returns true; when another thread holds it, runs nothing and returns false. A listener that
  // throws ends the drain (the lock released); the events after it stay for the next drain.
  bool Drain();

  // Events waiting (takes the lock).
  size_t Count();

 private:
  std::recursive_mutex lock_;
  std::deque<std::function<void()>> events_;
};

}  // namespace DIvade
