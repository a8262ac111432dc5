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
// Each engine has its own queue. From a thread that runs an engine, the static QueueOnMainThread
// queues for that engine; from any other thread (a worker), for the engine the game runs: the
// first engine that took a queue and is still alive. Events a worker queues before that engine
// exists wait for it. A worker may also be handed one engine's queue and queue through it:
//
//   std::thread([] { Loom::QueueOnMainThread([] { /* main thread */ }); }).detach();
//   auto queue = Loom::mainThreadQueue(engine);   // main thread
//   std::thread([queue] { queue->QueueOnMainThread([] { /* main thread */ }); }).detach();
class Loom : public engine::Component {
 public:
  // The queue of `engine`, made on first ask. Main thread; the queue itself is for any thread.
  static std::shared_ptr<MainThreadQueue> mainThreadQueue(engine::Engine& engine);
  // Any thread: appends to this thread's engine's queue, or (a thread without one) the game's.
  static void QueueOnMainThread(std::function<void()> event);
  static void QueueOnMainThread(std::shared_ptr<engine::Event<>> event);

 protected:
  void Awake() override;

 private:
  void Update() override;

  std::shared_ptr<MainThreadQueue> queue_;
};

}  // namespace DIvade
