/*
 * Keeps downloaded bundles in a folder, one file per address, so later loads can skip the
 * download. LoadFromCacheOrDownload picks the file and hands a BundleDownload to the
 * StorageSystem; its Step tries that file first, otherwise fetches the archive, checks it by
 * loading it, and writes it back. Each record stores the full address and version beside the
 * archive, and a hit needs both to match. The cache and its downloads share one BundleCacheIndex,
 * which remembers the order of use and trims the folder to the size limit. An empty file path
 * means the download neither reads nor writes the cache.
 */
#include "engine/storage/BundleCache.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/core/Fnv1a.h"
#include "engine/core/Log.h"
#include "engine/storage/AssetBundle.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/BundleFetcher.h"
#include "engine/storage/ByteReader.h"
#include "engine/storage/ByteWriter.h"
#include "engine/storage/RecordFile.h"
#include "engine/storage/StorageSystem.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Trim, Clear and the clean-up of temporaries touch only names with this ending, so other files in
// the folder are left alone.
constexpr const char* kExtension = ".bundle";

// Stable across builds and platforms, so a cache folder outlives the build that wrote it.
uint64_t HashAddress(std::string_view url) {
  return Fnv1a::Of(url);
}

// The fields stand in the order BundleDownload::Step writes them; ReadCached must read them in
// that same order.
struct CachedBundle {
  std::string url;
  int32_t version = 0;
  std::vector<uint8_t> archive;
};

// Nothing (silently) for a missing file; a warning for one that cannot be read.
bool ReadCached(const fs::path& file, CachedBundle& out) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return false;
  const auto record = RecordFile::Read(file);
  if (!record) {
    Log::Warning("Bundle cache: " + record.error().text + "; it will be downloaded again");
    return false;
  }
  ByteReader in(*record);
  out.url = in.ReadString();
  out.version = in.ReadInt32();
  out.archive = in.ReadBytes();
  // Bytes left over count as damage too, so a record with a longer layout is refused rather than
  // half understood.
  if (!in.ok() || !in.AtEnd()) {
    Log::Warning("Bundle cache: " + file.string() + " does not hold a cached bundle");
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- BundleCacheIndex

void BundleCacheIndex::Used(const fs::path& file) {
  // The counter orders uses within this run; the file's time, set below, carries that order over
  // to later runs, whose index starts empty. Failing to set the time is harmless to the load, so
  // it is ignored.
  lastUse[file] = nextUse++;
  std::error_code ignored;
  fs::last_write_time(file, fs::file_time_type::clock::now(), ignored);
}

// Deletes files from the least recently used on until the total fits. With a limit of 100 and
// files of 50, 40 and 30 from oldest to newest, the total of 120 drops to 70 after the first
// removal and the loop stops. `keep` sorts last, so it goes only when removing the others was not
// enough.
void BundleCacheIndex::Trim(const fs::path& keep) {
  struct Entry {
    fs::path file;
    uint64_t size;
    uint64_t use;  // 0: not used in this run
    fs::file_time_type modified;
  };
  std::vector<Entry> entries;
  uint64_t total = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() != kExtension) continue;
    std::error_code statError;
    const uint64_t size = it->file_size(statError);
    if (statError) continue;
    const fs::file_time_type modified = it->last_write_time(statError);
    auto used = lastUse.find(it->path());
    entries.push_back({it->path(), size, used == lastUse.end() ? 0 : used->second, modified});
    total += size;
  }
  // Oldest first: files of earlier runs by their time, then this run's by their last use, the
  // file just written at the very end.
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    const bool aKeep = a.file == keep, bKeep = b.file == keep;
    if (aKeep != bKeep) return bKeep;
    // Files not used in this run have 0 here and so sort before those that were.
    if (a.use != b.use) return a.use < b.use;
    if (a.modified != b.modified) return a.modified < b.modified;
    return a.file < b.file;
  });
  for (const Entry& entry : entries) {
    if (total <= sizeLimit) break;
    std::error_code removeError;
    // A file that could not be removed stays in the total, so the loop goes on to newer files to
    // make up for it.
    if (!fs::remove(entry.file, removeError)) continue;
    total -= entry.size;
    lastUse.erase(entry.file);
  }
}

// ---------------------------------------------------------------- BundleDownload

BundleDownload::BundleDownload(Engine& engine, std::string url, int32_t version, fs::path file,
                               std::shared_ptr<BundleFetcher> fetcher,
                               std::shared_ptr<BundleCacheIndex> index)
    : engine_(engine),
      url_(std::move(url)),
      version_(version),
      file_(std::move(file)),
      fetcher_(std::move(fetcher)),
      index_(std::move(index)) {}

BundleDownload::~BundleDownload() = default;

// An empty path, an unreadable record, another address or version, or an archive that
// LoadFromMemory rejects all count as a miss, and Step then downloads. A hit refreshes the file's
// place in the trimming order.
bool BundleDownload::TryCache() {
  if (file_.empty()) return false;
  CachedBundle cached;
  if (!ReadCached(file_, cached) || cached.url != url_ || cached.version != version_) return false;
  bundle_ = AssetBundle::LoadFromMemory(engine_, std::move(cached.archive), url_);
  if (bundle_ && index_) index_->Used(file_);
  return bundle_ != nullptr;
}

// The first call tries the cache and starts the fetch; later calls poll it and return 0 while it
// runs. The call that finds it finished checks and stores the whole archive at once, whatever the
// budget.
size_t BundleDownload::Step(size_t) {
  if (isDone()) return 0;
  if (!started_) {
    started_ = true;
    if (TryCache()) {
      fromCache_ = true;
      Finish();
      return 1;
    }
    if (!fetcher_) {
      Fail("no downloader is set for " + url_);
      return 0;
    }
    fetch_ = fetcher_->Fetch(url_);
    if (!fetch_) {
      Fail("the download of " + url_ + " could not be started");
      return 0;
    }
  }
  if (!fetch_->isDone()) {
    // The last tenth is the check of what arrived.
    SetProgress(0.9f * fetch_->progress());
    return 0;
  }
  if (std::string error = fetch_->error(); !error.empty()) {
    fetch_.reset();
    Fail(error);
    return 0;
  }
  // LoadFromMemory takes its vector by value, so `body` is still whole for the cache write below.
  // fetch_ has to stay alive until the last use of `body`.
  const std::vector<uint8_t>& body = fetch_->body();
  bundle_ = AssetBundle::LoadFromMemory(engine_, body, url_);
  if (!bundle_) {
    fetch_.reset();
    notABundle_ = true;
    Fail(url_ + " did not hold a valid bundle");
    return 0;
  }
  // Storing an archive above the limit would make Trim empty the cache of everything else first.
  if (!file_.empty() && index_ && body.size() > index_->sizeLimit) {
    Log::Info("Bundle cache: " + url_ + " (" + std::to_string(body.size()) +
              " bytes) is larger than the cache's limit of " + std::to_string(index_->sizeLimit) +
              " bytes; not cached");
  } else if (!file_.empty()) {
    ByteWriter payload;
    payload.WriteString(url_);
    payload.WriteInt32(version_);
    payload.WriteBytes(body);
    // The bundle is already loaded by now, so a failed write costs only a warning and the load
    // still succeeds.
    if (const Result<> written = RecordFile::Write(file_, payload.bytes()); !written) {
      Log::Warning("Bundle cache: " + url_ + " not cached: " + written.error());
    } else if (index_) {
      index_->Used(file_);
      index_->Trim(file_);
    }
  }
  const size_t used = body.size();
  fetch_.reset();
  Finish();
  return used;
}

// ---------------------------------------------------------------- BundleCache

BundleCache::BundleCache(Engine& engine, fs::path folder, std::shared_ptr<BundleFetcher> fetcher)
    : engine_(engine),
      folder_(std::move(folder)),
      fetcher_(std::move(fetcher)),
      index_(std::make_shared<BundleCacheIndex>()) {
  index_->folder = folder_;
  index_->sizeLimit = kDefaultSizeLimit;
  // What saves a crash cut short left behind (each cached file itself is whole); another
  // running program's saves in progress stay.
  AtomicFile::RemoveStaleTemporariesIn(folder_, kExtension);
}

// Checked again for each load, so a folder that becomes usable is picked up; success also clears
// the flag, letting the next failure be reported.
bool BundleCache::ready() {
  std::error_code error;
  fs::create_directories(folder_, error);
  std::string problem = error ? error.message() : "";
  if (problem.empty() && !fs::is_directory(folder_, error)) problem = "it is not a folder";
  if (problem.empty() && ::access(folder_.c_str(), W_OK) != 0) problem = std::strerror(errno);
  if (problem.empty()) {
    unusableReported_ = false;
    return true;
  }
  // Once per spell, not on every load: loads still work, they just download every time.
  if (!unusableReported_)
    Log::Warning("Bundle cache: the folder " + folder_.string() + " cannot be used (" + problem +
                 "); bundles are downloaded every time");
  unusableReported_ = true;
  return false;
}

// Cuts the first "ver<digits>/" out of the address, in any letter case, so versions of a bundle
// share one file and a newer one replaces the older. "cdn/Ver12/ui.bundle" matches at 4, finds the
// slash at 9 and gives "cdn/ui.bundle". In "server/" no digits follow "ver", so the search goes
// on.
std::string BundleCache::BundleName(std::string_view url) {
  for (size_t at = 0; at + 3 <= url.size(); ++at) {
    const bool ver = std::tolower(static_cast<unsigned char>(url[at])) == 'v' &&
                     std::tolower(static_cast<unsigned char>(url[at + 1])) == 'e' &&
                     std::tolower(static_cast<unsigned char>(url[at + 2])) == 'r';
    if (!ver) continue;
    const size_t slash = url.find('/', at + 3);
    // With no slash after this point, no later match could have one either.
    if (slash == std::string_view::npos) break;
    const std::string_view digits = url.substr(at + 3, slash - at - 3);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    return std::string(url.substr(0, at)) + std::string(url.substr(slash + 1));
  }
  return std::string(url);
}

fs::path BundleCache::FileFor(std::string_view url) const {
  // Sixteen hex digits, padded with zeros, and the terminator.
  char name[17];
  std::snprintf(name, sizeof name, "%016llx",
                static_cast<unsigned long long>(HashAddress(BundleName(url))));
  return folder_ / (std::string(name) + kExtension);
}

std::shared_ptr<BundleDownload> BundleCache::LoadFromCacheOrDownload(const std::string& url,
                                                                     int32_t version) {
  auto download = std::make_shared<BundleDownload>(
      engine_, url, version, ready() ? FileFor(url) : fs::path(), fetcher_, index_);
  // The StorageSystem keeps the download alive until it is done, even if the caller drops it.
  StorageSystem::Of(engine_).Start(download);
  return download;
}

// Reads the whole record but does not check the archive inside, and does not count as a use for
// trimming.
bool BundleCache::IsCached(std::string_view url, int32_t version) const {
  CachedBundle cached;
  return ReadCached(FileFor(url), cached) && cached.url == url && cached.version == version;
}

bool BundleCache::Clear() {
  bool all = true;
  std::error_code error;
  for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() != kExtension) continue;
    std::error_code removeError;
    if (!fs::remove(it->path(), removeError)) all = false;
  }
  // Files that could not be removed are then ordered by their time alone, like those of earlier
  // runs.
  index_->lastUse.clear();
  return all;
}

}  // namespace engine
