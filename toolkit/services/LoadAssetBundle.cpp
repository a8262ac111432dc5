/*
 * Loads asset bundles over frames and keeps them in a table. A request looks in the table first,
 * then among the fetches under way, and starts its own fetch when neither has the key. Remote
 * addresses go through the bundle cache; others read a text asset stored with the game. Both kinds
 * register a Fetch before suspending, so later requests can wait on it. After a suspension the
 * loader is checked through a Ref before its members are used, because it may have been destroyed
 * meanwhile.
 */
#include "toolkit/services/LoadAssetBundle.h"

#include <filesystem>
#include <functional>
#include <vector>

#include "Scripts/Data/RData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/net/CurlBundleFetcher.h"
#include "engine/net/WebClient.h"
#include "engine/storage/AsyncOperation.h"
#include "engine/storage/BundleCache.h"
#include "engine/storage/StorageSystem.h"
#include "engine/storage/TextAsset.h"

namespace DIvade {

namespace {

bool IsRemote(std::string_view url) {
  return url.find(LoadAssetBundle::SERVER_URL_FLAG) != std::string_view::npos;
}

// Remote bundles download through the storage service's fetcher; when the program set none,
// one over web requests with the engine web client's bounds is plugged in.
void EnsureBundleFetcher(engine::Engine& engine) {
  engine::StorageSystem& storage = engine::StorageSystem::Of(engine);
  if (storage.bundleFetcher()) return;
  const engine::WebRequestOptions bounds = engine::WebClient::Of(engine).defaults();
  storage.SetBundleFetcher(std::make_shared<engine::CurlBundleFetcher>(bounds));
}

}  // namespace

// One fetch under way: the operation and how to read its bundle once done.
struct LoadAssetBundle::Fetch {
  // Held as the base type so that JoinFetch can wait for a download and a stored bundle's load
  // alike.
  std::shared_ptr<engine::AsyncOperation> operation;
  std::function<BundlePtr()> bundle;
  std::string url;
  int version = 0;
};

namespace {

// The engine's loader; reads as absent once it is destroyed.
struct LoaderLink {
  engine::Ref<LoadAssetBundle> loader;
};

// Forgets a fetch when the routine that started it ends, however it ends (a stopped routine
// included), so a later download of the key starts afresh.
template <class Table>
struct FetchEntryGuard {
  engine::Ref<LoadAssetBundle> owner;
  Table* table;
  std::string key;
  ~FetchEntryGuard() {
    // The table is a member of the loader, so once the loader is gone the pointer dangles and must
    // not be used.
    if (owner) table->erase(key);
  }
};

}  // namespace

// Tries the remembered loader, then one placed in a scene, then makes one. The link is set in both
// later cases, so the next call skips the search.
LoadAssetBundle& LoadAssetBundle::Instance() {
  engine::Engine& engine = engine::Engine::Current();
  LoaderLink& link = engine.PerEngine<LoaderLink>();
  if (LoadAssetBundle* live = link.loader.Get()) return *live;
  // One a scene placed is the loader.
  if (auto* placed = engine.FindObjectOfType<LoadAssetBundle>()) {
    link.loader = placed;
    return *placed;
  }
  engine::GameObject& object = engine.CreateObject("LoadAssetBundle");
  engine.DontDestroyOnLoad(object);
  LoadAssetBundle& made = object.AddComponent<LoadAssetBundle>();
  link.loader = &made;
  return made;
}

std::string LoadAssetBundle::KeyOf(std::string_view url, int version) {
  return std::string(url) + std::to_string(version);
}

int LoadAssetBundle::VersionOf(std::string_view url) const {
  // A local address skips getVersion, which would warn about a missing "ver".
  return IsRemote(url) ? getVersion(url) : 0;
}

LoadAssetBundle::BundlePtr LoadAssetBundle::getAssetBundle(std::string_view url) const {
  // The key is built as in downloadAssetBundle, so the same address finds its entry. Null also
  // covers a fetch still under way.
  auto it = dictAssetBundleRefs.find(KeyOf(url, VersionOf(url)));
  return it == dictAssetBundleRefs.end() ? nullptr : it->second.assetBundle;
}

void LoadAssetBundle::Unload(std::string_view url, int version, bool allObjects) {
  // A bundle still being fetched has no entry yet, so this call does nothing and the fetch can
  // still store it later.
  auto it = dictAssetBundleRefs.find(KeyOf(url, version));
  if (it == dictAssetBundleRefs.end()) return;
  if (it->second.assetBundle) it->second.assetBundle->Unload(allObjects);
  it->second.assetBundle = nullptr;
  dictAssetBundleRefs.erase(it);
}

void LoadAssetBundle::Store(const std::string& key, const std::string& url, int version,
                            BundlePtr bundle) {
  // Keeps null bundles out, so a key in the table stands for a loaded bundle and can end a
  // download request early.
  if (!bundle) return;
  dictAssetBundleRefs.try_emplace(key, url, version, std::move(bundle));
}

std::string LoadAssetBundle::ResourcePathOf(std::string_view assetPath) {
  constexpr size_t kPrefix = 7;  // "Assets/"
  const size_t dot = assetPath.rfind('.');
  // "Assets/Models/Box.fbx" has its last dot at 17, so the 10 characters from 7 on give
  // "Models/Box". A dot before 7 would make that length wrap round, as size_t is unsigned.
  if (assetPath.size() <= kPrefix || dot == std::string_view::npos || dot < kPrefix) {
    CDebug::Warn("Asset path needs the form Assets/<path>.<extension> : ", assetPath);
    return {};
  }
  return std::string(assetPath.substr(kPrefix, dot - kPrefix));
}

// Owns a share of the fetch, so the operation lives on even when its starter is stopped and the
// guard removes the entry from fetching_.
engine::Routine LoadAssetBundle::JoinFetch(std::string key, std::shared_ptr<Fetch> fetch) {
  engine::Ref<LoadAssetBundle> self(this);
  engine::WaitUntil done{[fetch] { return fetch->operation->isDone(); }};
  co_await done;
  // The routine that started the fetch stores it; this one covers for it when it was stopped.
  if (self) Store(key, fetch->url, fetch->version, fetch->bundle());
}

std::shared_ptr<engine::BundleDownload> LoadAssetBundle::StartDownload(
    const std::string& key, const std::shared_ptr<Fetch>& fetch) {
  EnsureBundleFetcher(engine());
  std::shared_ptr<engine::BundleDownload> download =
      engine::StorageSystem::Of(engine()).bundleCache().LoadFromCacheOrDownload(fetch->url,
                                                                                fetch->version);
  fetch->operation = download;
  fetch->bundle = [download] { return download->bundle(); };
  // Registered once operation and bundle are set, because JoinFetch uses both without testing
  // them.
  fetching_[key] = fetch;
  return download;
}

void LoadAssetBundle::KeepDownload(const std::string& key, const engine::BundleDownload& download,
                                   const std::string& url, int version) {
  // A body that arrived but is not a bundle has its own text, apart from a failed download.
  if (!download.error().empty() && !download.notABundle()) {
    CDebug::Warn("AssetBundle WWW error : ", download.error(), " Path : ", url);
    return;
  }
  if (!download.bundle()) {
    CDebug::Warn("WWW Asset Bundle  is null & url is : ", url);
    return;
  }
  Store(key, url, version, download.bundle());
}

std::string LoadAssetBundle::ShippedPath(const std::string& url) {
  // `url` must be relative: an absolute right-hand side makes the path operator discard the
  // platform folder. generic_string gives forward slashes on Windows too.
  return (std::filesystem::path(com::varnel::data::RData::Instance().bundleOptions.currentOS()) /
          url)
      .generic_string();
}

std::shared_ptr<engine::BundleLoadRequest> LoadAssetBundle::StartShippedLoad(
    const std::string& path, const std::string& key, const std::shared_ptr<Fetch>& fetch) {
  std::shared_ptr<engine::TextAsset> text =
      engine::Resources::Load<engine::TextAsset>(engine(), path);
  if (!text) {
    CDebug::Warn("Loading Asset Bundle Text through Resources is null & path is : ", path);
    return nullptr;
  }
  // The load runs on after this function has dropped `text`, so it gets its own copy of the bytes.
  std::vector<uint8_t> bytes(text->bytes().begin(), text->bytes().end());
  std::shared_ptr<engine::BundleLoadRequest> load =
      engine::AssetBundle::LoadFromMemoryAsync(engine(), std::move(bytes), path);
  fetch->operation = load;
  fetch->bundle = [load] { return load->bundle(); };
  fetching_[key] = fetch;
  return load;
}

engine::Routine LoadAssetBundle::downloadAssetBundle(std::string url) {
  engine::Ref<LoadAssetBundle> self(this);
  engine::StorageSystem& storage = engine::StorageSystem::Of(engine());
  const bool remote = IsRemote(url);
  const int version = remote ? getVersion(url) : 0;
  const std::string key = KeyOf(url, version);
  if (dictAssetBundleRefs.contains(key)) co_return;
  if (auto it = fetching_.find(key); it != fetching_.end()) {
    // The share is copied into the joining routine, so the map entry may vanish during the wait.
    co_await JoinFetch(key, it->second);
    co_return;
  }

  auto fetch = std::make_shared<Fetch>();
  fetch->url = url;
  fetch->version = version;
  if (remote) {
    // The cache needs its folder; without one after a short wait the bundle is still
    // downloaded, only not kept.
    for (int frames = 0; !storage.bundleCache().ready(); ++frames) {
      // `frames` runs from 0 to 29 with one wait each; at 30 the download goes ahead.
      if (frames == kCacheWaitFrames) {
        CDebug::Warn("AssetBundle cache is not usable, downloading without it : ", url);
        break;
      }
      co_await engine::NextFrame{};
      if (!self) co_return;
    }
    // Repeats the first checks, because another routine may have started or finished this key
    // during the wait. Nothing suspends between here and StartDownload, so two routines can't both
    // find the key free.
    if (dictAssetBundleRefs.contains(key)) co_return;
    if (auto it = fetching_.find(key); it != fetching_.end()) {
      co_await JoinFetch(key, it->second);
      co_return;
    }
    std::shared_ptr<engine::BundleDownload> download = StartDownload(key, fetch);
    // Made before the wait: stopping the routine destroys its frame, which runs the guard and
    // frees the key.
    FetchEntryGuard<decltype(fetching_)> guard{self, &fetching_, key};
    engine::WaitUntil done{[download] { return download->isDone(); }};
    co_await done;
    if (self) KeepDownload(key, *download, url, version);
    co_return;
  }

  const std::string path = ShippedPath(url);
  // This branch has not suspended since the checks at the top, so they need no repeat.
  std::shared_ptr<engine::BundleLoadRequest> load = StartShippedLoad(path, key, fetch);
  // StartShippedLoad has already warned and registered nothing, so there is no entry to remove.
  if (!load) co_return;
  FetchEntryGuard<decltype(fetching_)> guard{self, &fetching_, key};
  engine::WaitUntil done{[load] { return load->isDone(); }};
  co_await done;
  if (!self) co_return;
  if (!load->bundle()) {
    CDebug::Warn("Loading Asset Bundle through Resources is null & path is : ", path);
    co_return;
  }
  // The 0 matches the version in the key, which is 0 for a local address.
  Store(key, url, 0, load->bundle());
}

}  // namespace DIvade
