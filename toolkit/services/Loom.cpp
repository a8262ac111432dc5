#include "toolkit/services/Loom.h"

#include <mutex>
#include <utility>

#include "engine/core/Engine.h"

namespace DIvade {

namespace {

// The queue for threads that run no engine (a worker calling the static QueueOnMainThread):
// process-wide, because such a thread has no engine to find it through. The first engine to
// take a queue adopts this one, so what workers queued before it existed runs on its main
// thread; when that engine ends, a fresh unclaimed queue takes its place.
struct GameQueue {
  std::mutex mutex;
  std::shared_ptr<MainThreadQueue> queue = std::make_shared<MainThreadQueue>();
  bool claimed = false;
};

GameQueue& TheGameQueue() {
  static GameQueue shared;
  return shared;
}

// The engine's slot for its queue; shared so a worker may hold it past the engine's end.
struct LoomQueueSlot {
  LoomQueueSlot() {
    GameQueue& game = TheGameQueue();
    std::lock_guard hold(game.mutex);
    if (!game.claimed) {
      game.claimed = true;
      claimedGameQueue = true;
      queue = game.queue;
    } else {
      queue = std::make_shared<MainThreadQueue>();
    }
  }
  ~LoomQueueSlot() {
    if (!claimedGameQueue) return;
    GameQueue& game = TheGameQueue();
    std::lock_guard hold(game.mutex);
    game.queue = std::make_shared<MainThreadQueue>();
    game.claimed = false;
  }
  LoomQueueSlot(const LoomQueueSlot&) = delete;
  LoomQueueSlot& operator=(const LoomQueueSlot&) = delete;

  std::shared_ptr<MainThreadQueue> queue;
  bool claimedGameQueue = false;
};

// This thread's engine's queue, or the game's for a thread without one.
std::shared_ptr<MainThreadQueue> QueueForThisThread() {
  if (engine::Engine* running = engine::Engine::TryCurrent())
    return Loom::mainThreadQueue(*running);
  GameQueue& game = TheGameQueue();
  std::lock_guard hold(game.mutex);
  return game.queue;
}

}  // namespace

std::shared_ptr<MainThreadQueue> Loom::mainThreadQueue(engine::Engine& engine) {
  return engine.PerEngine<LoomQueueSlot>().queue;
}

void Loom::QueueOnMainThread(std::function<void()> event) {
  QueueForThisThread()->QueueOnMainThread(std::move(event));
}

void Loom::QueueOnMainThread(std::shared_ptr<engine::Event<>> event) {
  QueueForThisThread()->QueueOnMainThread(std::move(event));
}

void Loom::Awake() {
  queue_ = mainThreadQueue(engine());
}

void Loom::Update() {
  queue_->Drain();
}

}  // namespace DIvade
