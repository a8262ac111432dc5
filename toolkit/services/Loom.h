#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "toolkit/services/MainThreadQueue.h"

namespace engine {
class Engine;
}

namespace DIvade {

// Hands work from any thread to the engine's main thread: events go into the engine's queue, and
// a Loom component in the scene runs them once a frame (see MainThreadQueue::Drain). Without an
// active Loom the events wait.
//
// The queue belongs to the engine (one per engine, none process-wide). A worker thread is given
// it on the main thread and queues through it:
//
//   auto queue = Loom::mainThreadQueue(engine);   // main thread
//   std::thread([queue] { queue->QueueOnMainThread([] { /* main thread */ }); }).detach();
class Loom : public engine::Component {
 public:
  // The queue of `engine`, made on first ask. Main thread; the queue itself is for any thread.
  static std::shared_ptr<MainThreadQueue> mainThreadQueue(engine::Engine& engine);
  // On the main thread: appends to the running engine's queue.
  static void QueueOnMainThread(std::function<void()> event);
  static void QueueOnMainThread(std::shared_ptr<engine::Event<>> event);

 protected:
  void Awake() override;

 private:
  void Update() override;

  std::shared_ptr<MainThreadQueue> queue_;
};

}  // namespace DIvade
