#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/AsyncOperation.h"

namespace engine {

class AssetBundle;
class BundleFetcher;
class FetchHandle;

// A bundle taken from the cache or downloaded (then checked and cached). Stepped by the
// current engine's StorageSystem; bundle() is nullptr until done and when it failed (error()).
class BundleDownload final : public AsyncOperation {
 public:
  BundleDownload(std::string url, int32_t version, std::filesystem::path file,
                 std::shared_ptr<BundleFetcher> fetcher);
  ~BundleDownload() override;

  const std::shared_ptr<AssetBundle>& bundle() const { return bundle_; }
  // True when it came from the cache without a download.
  bool fromCache() const { return fromCache_; }
  const std::string& url() const { return url_; }
  int32_t version() const { return version_; }

 protected:
  size_t Step(size_t budget) override;

 private:
  bool TryCache();

  std::string url_;
  int32_t version_;
  std::filesystem::path file_;
  std::shared_ptr<BundleFetcher> fetcher_;
  std::unique_ptr<FetchHandle> fetch_;
  std::shared_ptr<AssetBundle> bundle_;
  bool started_ = false;
  bool fromCache_ = false;
};

// Downloaded bundles kept in a folder, one file per address holding the newest version fetched:
// a load at a version the cache holds needs no download; a load at another version downloads,
// and on success replaces the cached one. File names are a hash of the address ("<16 hex>.bundle"),
// never the address itself; each file also records its address, so a hash collision is a miss,
// not a wrong bundle. Files are record files (checksummed, written atomically); there is no
// separate index. A file that cannot be read is warned about and downloaded again, the download
// replacing it (it held only a copy of what the server serves); a file that cannot be written is
// warned about and the bundle is used uncached, the older file kept.
class BundleCache {
 public:
  explicit BundleCache(std::filesystem::path folder,
                       std::shared_ptr<BundleFetcher> fetcher = nullptr);

  void SetFetcher(std::shared_ptr<BundleFetcher> fetcher) { fetcher_ = std::move(fetcher); }
  // True once the cache folder exists and can be written to. Without it loads still work, but
  // every one downloads (warned about once).
  bool ready();

  std::shared_ptr<BundleDownload> LoadFromCacheOrDownload(const std::string& url, int32_t version);
  bool IsCached(std::string_view url, int32_t version) const;
  // The cache file for an address.
  std::filesystem::path FileFor(std::string_view url) const;
  // Deletes every cached bundle. Returns false if some could not be deleted.
  bool Clear();
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::shared_ptr<BundleFetcher> fetcher_;
  bool unusableReported_ = false;
};

}  // namespace engine
