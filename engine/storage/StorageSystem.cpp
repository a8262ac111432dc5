/*
 * Runs the engine's asynchronous storage work and owns the bundle cache. Start queues an
 * operation, and EndFrame steps the queue under one shared byte budget, then drops what is done.
 * The cache is built on first use, so a size limit or fetcher set earlier is kept here and handed
 * over then.
 */
#include "engine/storage/StorageSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/storage/AsyncOperation.h"
#include "engine/storage/BundleCache.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Prefs.h"

namespace engine {

StorageSystem::StorageSystem(Engine& engine) : engine_(engine) {}

StorageSystem::~StorageSystem() {
  Prefs::SaveIfOpen(engine_);
}

StorageSystem& StorageSystem::Of(Engine& engine) {
  if (auto* system = engine.GetSystem<StorageSystem>()) return *system;
  return engine.AddSystem<StorageSystem>(engine);
}

void StorageSystem::Start(const std::shared_ptr<AsyncOperation>& operation) {
  if (!operation || operation->isDone()) return;
  pending_.push_back(operation);
}

BundleCache& StorageSystem::bundleCache() {
  if (!cache_) {
    cache_ =
        std::make_unique<BundleCache>(engine_, Folders::PersistentData(engine_) / "BundleCache");
    // An unset limit leaves the cache's own default in place.
    if (cacheSizeLimit_) cache_->SetSizeLimit(*cacheSizeLimit_);
  }
  cache_->SetFetcher(fetcher_);
  return *cache_;
}

void StorageSystem::SetBundleCacheSizeLimit(uint64_t bytes) {
  cacheSizeLimit_ = bytes;
  if (cache_) cache_->SetSizeLimit(bytes);
}

void StorageSystem::SetBundleFetcher(std::shared_ptr<BundleFetcher> fetcher) {
  fetcher_ = std::move(fetcher);
  if (cache_) cache_->SetFetcher(fetcher_);
}

void StorageSystem::BeforeSceneLoad(Engine&) {
  Prefs::SaveIfOpen(engine_);
}

void StorageSystem::EndFrame(Engine&) {
  size_t budget = frameBudget_;
  // Index loop: a step may start further operations, which join at the back.
  for (size_t i = 0; i < pending_.size(); ++i) {
    // The copied pointer keeps the operation alive and reachable when its step starts another one
    // and pending_ reallocates.
    std::shared_ptr<AsyncOperation> operation = pending_[i];
    if (operation->isDone()) continue;
    // Once the budget is spent the rest still get a zero step, so downloads are polled.
    const size_t used = operation->Step(budget);
    // A step may report more than it was given; the min stops the unsigned budget from wrapping
    // round to a huge value.
    budget -= std::min(used, budget);
  }
  std::erase_if(pending_, [](const auto& operation) { return operation->isDone(); });
}

}  // namespace engine
