#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/AsyncOperation.h"

namespace engine {

class AssetBundle;
class Engine;
class BundleFetcher;
class FetchHandle;

// What a cache and its downloads share: the folder's use order and its size bound.
struct BundleCacheIndex {
  std::filesystem::path folder;
  uint64_t sizeLimit = 0;
  uint64_t nextUse = 1;
  // Cache files used in this run, by the order of their last use; the others count as older,
  // among themselves by their modification time (touched on each use for the next run).
  std::map<std::filesystem::path, uint64_t> lastUse;

  void Used(const std::filesystem::path& file);
  // Removes the least recently used files until the folder's bundles fit the size limit; `keep`
  // (the file just written) goes last.
  void Trim(const std::filesystem::path& keep);
};

// A bundle taken from the cache or downloaded (then checked and cached) for `engine`, whose
// StorageSystem steps it; bundle() is nullptr until done and when it failed (error()).
class BundleDownload final : public AsyncOperation {
 public:
  BundleDownload(Engine& engine, std::string url, int32_t version, std::filesystem::path file,
                 std::shared_ptr<BundleFetcher> fetcher,
                 std::shared_ptr<BundleCacheIndex> index = nullptr);
  ~BundleDownload() override;

  const std::shared_ptr<AssetBundle>& bundle() const { return bundle_; }
  // True when it came from the cache without a download.
  bool fromCache() const { return fromCache_; }
  // True when the download arrived whole but its body is not a bundle (it also fails).
  bool notABundle() const { return notABundle_; }
  const std::string& url() const { return url_; }
  int32_t version() const { return version_; }

 protected:
  size_t Step(size_t budget) override;

 private:
  bool TryCache();

  Engine& engine_;
  std::string url_;
  int32_t version_;
  std::filesystem::path file_;
  std::shared_ptr<BundleFetcher> fetcher_;
  std::shared_ptr<BundleCacheIndex> index_;
  std::unique_ptr<FetchHandle> fetch_;
  std::shared_ptr<AssetBundle> bundle_;
  bool started_ = false;
  bool fromCache_ = false;
  bool notABundle_ = false;
};

// Downloaded bundles kept in a folder, one file per bundle: its address without the version part
// (see BundleName), so ".../ver3/ui" and ".../ver4/ui" share one file, which holds the version
// downloaded last. A load at the address and version the cache holds needs no download; another
// downloads, and on success replaces the cached one. The folder is bounded by size (sizeLimit,
// kDefaultSizeLimit unless set): after each new file the least recently used ones are removed
// until the rest fit, and a bundle larger than the whole bound is used without being cached.
// File names are a hash of the bundle name ("<16 hex>.bundle"), never the address itself; each
// file also records its address, so a hash collision is a miss, not a wrong bundle. Files are
// record files (checksummed, written atomically); there is no separate index: the use order is
// the files' modification times, touched on each use. A file that cannot be read is warned about
// and downloaded again, the download replacing it (it held only a copy of what the server
// serves); a file that cannot be written is warned about and the bundle is used uncached, the
// older file kept.
class BundleCache {
 public:
  static constexpr uint64_t kDefaultSizeLimit = 64ull << 20;  // bytes

  // Downloads step at the end of `engine`'s frames.
  BundleCache(Engine& engine, std::filesystem::path folder,
              std::shared_ptr<BundleFetcher> fetcher = nullptr);

  // The address without its version part: the first "ver" (any case) followed by decimal
  // digits and "/" is taken out ("https://cdn/b/ver12/ui" is "https://cdn/b/ui"); an address
  // without one is its own name.
  static std::string BundleName(std::string_view url);

  // Bytes the cached bundles may take together; 0 keeps nothing. Applies from the next write.
  void SetSizeLimit(uint64_t bytes) { index_->sizeLimit = bytes; }
  uint64_t sizeLimit() const { return index_->sizeLimit; }

  void SetFetcher(std::shared_ptr<BundleFetcher> fetcher) { fetcher_ = std::move(fetcher); }
  // True once the cache folder exists and can be written to. Without it loads still work, but
  // every one downloads (warned about once).
  bool ready();

  std::shared_ptr<BundleDownload> LoadFromCacheOrDownload(const std::string& url, int32_t version);
  bool IsCached(std::string_view url, int32_t version) const;
  // The cache file for an address (the same for every version of the bundle).
  std::filesystem::path FileFor(std::string_view url) const;
  // Deletes every cached bundle. Returns false if some could not be deleted.
  bool Clear();
  const std::filesystem::path& folder() const { return folder_; }

 private:
  Engine& engine_;
  std::filesystem::path folder_;
  std::shared_ptr<BundleFetcher> fetcher_;
  std::shared_ptr<BundleCacheIndex> index_;
  bool unusableReported_ = false;
};

}  // namespace engine
