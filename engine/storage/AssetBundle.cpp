/*
 * Turns an archive held in memory into a bundle of named assets, each decoded only when asked for.
 * A load request checks the bytes in budgeted steps (header, checksum, then manifest) and hands
 * the archive to the bundle it creates; the blocking load runs the same step without a limit. The
 * bundle finds an entry by path, decodes its slice of the archive and keeps the result for later
 * calls. Unloading is final: archive, entries and kept assets go together.
 */
#include "engine/storage/AssetBundle.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/storage/Crc32.h"
#include "engine/storage/DataAssetRegistry.h"
#include "engine/storage/Resources.h"
#include "engine/storage/StorageSystem.h"

namespace engine {

// ---------------------------------------------------------------- BundleLoadRequest

BundleLoadRequest::BundleLoadRequest(Engine& engine, std::vector<uint8_t> archive, std::string name)
    : engine_(engine),
      archive_(std::make_shared<std::vector<uint8_t>>(std::move(archive))),
      name_(std::move(name)) {}

// Frees the archive at once, so a caller still holding the failed request does not hold its bytes.
// Step's reference to the archive is dead after this call.
void BundleLoadRequest::Reject(const std::string& problem) {
  Log::Warning("Asset bundle " + name_ + " rejected: " + problem);
  archive_.reset();
  Fail(problem);
}

size_t BundleLoadRequest::Step(size_t budget) {
  // Also guards the dereference below: a finished request has given its archive away or freed it.
  if (isDone()) return 0;
  const std::vector<uint8_t>& archive = *archive_;
  size_t used = 0;
  if (!headerRead_) {
    Result<BundleFormat::Header> header = BundleFormat::ReadHeader(archive);
    if (!header) {
      Reject(header.error());
      return BundleFormat::kHeaderSize;
    }
    header_ = *header;
    headerRead_ = true;
    used = BundleFormat::kHeaderSize;
  }

  const size_t body = archive.size() - BundleFormat::kHeaderSize;
  // With the header already read, a body of 100 bytes and a budget of 40 take slices of 40, 40 and
  // 20, the running checksum carried in crc_. A first step whose budget the header uses up takes a
  // slice of 0 and checks nothing yet.
  const size_t slice = std::min(body - checked_, budget > used ? budget - used : 0);
  crc_ = Crc32(std::span(archive).subspan(BundleFormat::kHeaderSize + checked_, slice), crc_);
  checked_ += slice;
  used += slice;
  if (checked_ < body) {
    SetProgress(static_cast<float>(checked_) / static_cast<float>(body));
    return used;
  }
  if (crc_ != header_.crc) {
    Reject("checksum mismatch");
    return used;
  }

  // Parsed only once the checksum matches, in the same step as the last slice, so that step may
  // return more than its budget.
  const auto manifest = std::span(archive).subspan(BundleFormat::kHeaderSize, header_.manifestSize);
  Result<std::vector<BundleFormat::Entry>> entries =
      BundleFormat::ReadManifest(manifest, header_.dataSize);
  if (!entries) {
    Reject(entries.error());
    return used + header_.manifestSize;
  }
  // Entry offsets count from the end of the manifest, hence the data start passed here.
  bundle_ = std::shared_ptr<AssetBundle>(
      new AssetBundle(engine_, std::move(archive_), std::move(*entries),
                      BundleFormat::kHeaderSize + header_.manifestSize, name_));
  Finish();
  return used + header_.manifestSize;
}

// Decoding is not split, so the budget is ignored. The request finishes even when the asset is
// null.
size_t AssetLoadRequest::Step(size_t) {
  asset_ = bundle_->LoadAsset(path_, type_, dataAsset_);
  Finish();
  return asset_ ? 1 : 0;
}

// ---------------------------------------------------------------- AssetBundle

AssetBundle::AssetBundle(Engine& engine, std::shared_ptr<std::vector<uint8_t>> archive,
                         std::vector<BundleFormat::Entry> entries, size_t dataStart,
                         std::string name)
    : engine_(engine),
      archive_(std::move(archive)),
      entries_(std::move(entries)),
      dataStart_(dataStart),
      name_(std::move(name)) {}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(Engine& engine,
                                                         std::vector<uint8_t> archive,
                                                         std::string name) {
  BundleLoadRequest request(engine, std::move(archive), std::move(name));
  // An unlimited budget covers the whole body, so one step ends in a bundle or a rejection.
  request.Step(std::numeric_limits<size_t>::max());
  return request.bundle();
}

std::shared_ptr<BundleLoadRequest> AssetBundle::LoadFromMemoryAsync(Engine& engine,
                                                                    std::vector<uint8_t> archive,
                                                                    std::string name) {
  auto request = std::make_shared<BundleLoadRequest>(engine, std::move(archive), std::move(name));
  StorageSystem::Of(engine).Start(request);
  return request;
}

// The first entry wins if a path occurs twice. The pointer is into entries_, so Unload invalidates
// it.
const BundleFormat::Entry* AssetBundle::Find(std::string_view path) const {
  for (const BundleFormat::Entry& entry : entries_)
    if (entry.path == path) return &entry;
  return nullptr;
}

bool AssetBundle::Contains(std::string_view path) const {
  return !unloaded_ && Find(path);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  if (unloaded_) return names;
  for (const BundleFormat::Entry& entry : entries_) names.push_back(entry.path);
  return names;
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view path, const std::type_info& type,
                                              bool dataAsset) {
  if (unloaded_) {
    Log::Warning("Asset bundle " + name_ + " is unloaded; '" + std::string(path) +
                 "' cannot be taken out of it");
    return nullptr;
  }
  const BundleFormat::Entry* entry = Find(path);
  if (!entry) return nullptr;
  // Data assets share one key per path, whatever type is asked for; others are kept per requested
  // type, so one path asked for as two types is decoded twice. Failures are not kept and are tried
  // again.
  const std::type_index family = dataAsset ? typeid(DataAsset) : std::type_index(type);
  if (auto it = loaded_.find(std::pair{entry->path, family}); it != loaded_.end())
    return it->second.asset;

  const auto bytes = std::span(*archive_).subspan(dataStart_ + entry->offset, entry->size);
  Loaded made;
  if (dataAsset) {
    if (entry->type != "data") return nullptr;
    made.asset = DataAssetRegistry::Parse(engine_, bytes, name_ + " entry " + entry->path,
                                          entry->path, Resources::AssetReader(engine_));
    made.release = [](Asset& a) { DataAssetRegistry::MarkReleased(static_cast<DataAsset&>(a)); };
  } else {
    const AssetLoader* loader = Resources::FindLoader(engine_, type);
    if (!loader) {
      Log::Warning("Asset bundle " + name_ + ": no loader is registered for " +
                   Demangle(type.name()));
      return nullptr;
    }
    if (std::find(loader->kinds.begin(), loader->kinds.end(), entry->type) == loader->kinds.end())
      return nullptr;
    made.asset = loader->load(bytes, entry->path);
    if (!made.asset) {
      Log::Warning("Asset bundle " + name_ + ": entry " + entry->path + " could not be decoded");
      return nullptr;
    }
    made.asset->name = entry->path;
    made.release = loader->release;
  }
  if (!made.asset) return nullptr;
  // Copied before the move below empties `made`.
  std::shared_ptr<Asset> asset = made.asset;
  loaded_.emplace(std::pair{entry->path, family}, std::move(made));
  return asset;
}

std::shared_ptr<AssetLoadRequest> AssetBundle::LoadAssetAsync(std::string_view path,
                                                              const std::type_info& type,
                                                              bool dataAsset) {
  // The request shares ownership of the bundle, which must therefore already be held by a
  // shared_ptr. An Unload before the step runs makes the result null.
  auto request =
      std::make_shared<AssetLoadRequest>(shared_from_this(), std::string(path), type, dataAsset);
  StorageSystem::Of(engine_).Start(request);
  return request;
}

// With false, assets already handed out live on with their holders, but the bundle forgets them: a
// later call with true no longer releases them.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloadAllLoadedObjects)
    for (auto& [key, loaded] : loaded_)
      if (loaded.release) loaded.release(*loaded.asset);
  loaded_.clear();
  archive_.reset();
  entries_.clear();
  unloaded_ = true;
}

}  // namespace engine
