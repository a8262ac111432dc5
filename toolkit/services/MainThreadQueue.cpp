/*
 * Guards one deque with one lock: callers append at the back, and Drain takes from the front,
 * holding the lock while the callbacks run.
 */
#include "toolkit/services/MainThreadQueue.h"

#include <utility>

namespace DIvade {

void MainThreadQueue::QueueOnMainThread(std::function<void()> event) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  events_.push_back(std::move(event));
}

void MainThreadQueue::QueueOnMainThread(std::shared_ptr<engine::Event<>> event) {
  if (!event) return;
  QueueOnMainThread([event = std::move(event)] { event->Raise(); });
}

bool MainThreadQueue::Drain() {
  std::unique_lock<std::recursive_mutex> hold(lock_, std::try_to_lock);
  if (!hold.owns_lock()) return false;
  while (!events_.empty()) {
    // The event leaves the queue before it runs, so one that throws is not run again.
    std::function<void()> event = std::move(events_.front());
    events_.pop_front();
    if (event) event();
  }
  return true;
}

size_t MainThreadQueue::Count() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return events_.size();
}

}  // namespace DIvade
