#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {

class AsyncOperation;
class BundleCache;
class BundleFetcher;

// The storage service's place in the frame: saves the preferences before each scene load and
// when the engine ends, and steps the asynchronous loads and downloads at the end of each frame.
class StorageSystem final : public EngineSystem {
 public:
  // Bytes of loading work per frame, shared by all running operations.
  static constexpr size_t kDefaultFrameBudget = 4u << 20;

  explicit StorageSystem(Engine& engine);
  ~StorageSystem() override;

  // The engine's storage system, added on first use. The program adds it at start-up
  // (engine.AddSystem<StorageSystem>()): a first use inside another system's frame hook would
  // add a system while the engine walks its list of systems.
  static StorageSystem& Of(Engine& engine);
  // Steps `operation` at the end of this engine's frames until it is done.
  void Start(const std::shared_ptr<AsyncOperation>& operation);

  void SetFrameBudget(size_t bytes) { frameBudget_ = bytes > 0 ? bytes : 1; }
  size_t frameBudget() const { return frameBudget_; }
  size_t pendingCount() const { return pending_.size(); }

  // The versioned bundle cache, in Folders::PersistentData(engine)/"BundleCache", made on first
  // use; its downloads step in this engine's frames.
  // Downloads go through the fetcher set here (the network service provides one).
  BundleCache& bundleCache();
  // The bytes the bundle cache may take on the disk (BundleCache::kDefaultSizeLimit unless set).
  void SetBundleCacheSizeLimit(uint64_t bytes);
  void SetBundleFetcher(std::shared_ptr<BundleFetcher> fetcher);
  const std::shared_ptr<BundleFetcher>& bundleFetcher() const { return fetcher_; }

  void BeforeSceneLoad(Engine&) override;
  void EndFrame(Engine&) override;

 private:
  Engine& engine_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
  size_t frameBudget_ = kDefaultFrameBudget;
  std::shared_ptr<BundleFetcher> fetcher_;
  std::unique_ptr<BundleCache> cache_;
  std::optional<uint64_t> cacheSizeLimit_;
};

}  // namespace engine
