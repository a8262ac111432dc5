#include "engine/storage/StorageSystem.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/storage/AsyncOperation.h"
#include "engine/storage/BundleCache.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Prefs.h"

namespace engine {

StorageSystem::StorageSystem() = default;

StorageSystem::~StorageSystem() {
  Prefs::SaveIfOpen();
}

StorageSystem& StorageSystem::Of(Engine& engine) {
  if (auto* system = engine.GetSystem<StorageSystem>()) return *system;
  return engine.AddSystem<StorageSystem>();
}

void StorageSystem::Start(const std::shared_ptr<AsyncOperation>& operation) {
  if (!operation || operation->isDone()) return;
  if (Engine* engine = Engine::TryCurrent()) {
    Of(*engine).pending_.push_back(operation);
    return;
  }
  while (!operation->isDone() && operation->Step(std::numeric_limits<size_t>::max()) > 0) {
  }
  if (!operation->isDone()) operation->Fail("it needs a running engine to finish");
}

BundleCache& StorageSystem::bundleCache() {
  if (!cache_) {
    cache_ = std::make_unique<BundleCache>(Folders::PersistentData() / "BundleCache");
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
  Prefs::SaveIfOpen();
}

void StorageSystem::EndFrame(Engine&) {
  size_t budget = frameBudget_;
  // Index loop: a step may start further operations, which join at the back.
  for (size_t i = 0; i < pending_.size(); ++i) {
    std::shared_ptr<AsyncOperation> operation = pending_[i];
    if (operation->isDone()) continue;
    // Once the budget is spent the rest still get a zero step, so downloads are polled.
    const size_t used = operation->Step(budget);
    budget -= std::min(used, budget);
  }
  std::erase_if(pending_, [](const auto& operation) { return operation->isDone(); });
}

}  // namespace engine
