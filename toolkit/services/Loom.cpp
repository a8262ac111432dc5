#include "toolkit/services/Loom.h"

#include <utility>

#include "engine/core/Engine.h"

namespace DIvade {

namespace {

// The engine's slot for its queue; shared so a worker may hold it past the engine's end.
struct LoomQueueSlot {
  std::shared_ptr<MainThreadQueue> queue = std::make_shared<MainThreadQueue>();
};

}  // namespace

std::shared_ptr<MainThreadQueue> Loom::mainThreadQueue(engine::Engine& engine) {
  return engine.Local<LoomQueueSlot>().queue;
}

void Loom::QueueOnMainThread(std::function<void()> event) {
  mainThreadQueue(engine::Engine::Current())->QueueOnMainThread(std::move(event));
}

void Loom::QueueOnMainThread(std::shared_ptr<engine::Event<>> event) {
  mainThreadQueue(engine::Engine::Current())->QueueOnMainThread(std::move(event));
}

void Loom::Awake() {
  queue_ = mainThreadQueue(engine());
}

void Loom::Update() {
  queue_->Drain();
}

}  // namespace DIvade
