#pragma once

#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/Asset.h"
#include "engine/core/Routine.h"
#include "engine/storage/AssetBundle.h"
#include "engine/storage/Resources.h"
#include "toolkit/components/Singleton.h"
#include "toolkit/services/AssetBundleRef.h"
#include "toolkit/services/BundleRequestHandler.h"
#include "toolkit/services/CDebug.h"

namespace engine {
class AsyncOperation;
class BundleDownload;
}

namespace DIvade {

// Fetches asset bundles and keeps each loaded one in a table keyed by its address and version
// ("bundles/ui" at version 0 is "bundles/ui0"). An address containing "http" is a remote bundle:
// its version is the number after the first "ver" of the address (".../ver12/ui.bundle" is 12)
// and it goes through the engine's bundle cache, so a version already cached is not downloaded
// again. Any other address names a text asset holding the bundle's bytes, in the resources under
// the platform folder of RData's bundle options ("IOS/bundles/ui"), at version 0.
//
//   LoadAssetBundle& loader = LoadAssetBundle::Instance();
//   loader.StartRoutine(loader.downloadAssetBundle(url));
//   ... later: auto bundle = loader.getAssetBundle(url);
//              auto text = loader.loadAsset<engine::TextAsset>("texts/intro", bundle);
//
// Failures are CDebug warnings and leave the table as it was. Downloads are bounded by the
// engine's web client settings (time-out, size limit, redirects). Main thread only.
class LoadAssetBundle final : public Singleton<LoadAssetBundle> {
 public:
  using AssetBundleRef = DIvade::AssetBundleRef;
  using BundlePtr = std::shared_ptr<engine::AssetBundle>;

  static constexpr const char* SERVER_URL_FLAG = "http";
  static constexpr const char* VERSION_KEY = "ver";
  // Frames a remote download waits for the bundle cache's folder before it goes on without
  // caching (about half a second at 60 frames a second).
  static constexpr int kCacheWaitFrames = 30;

  // The live loader, or a new one on a new object "LoadAssetBundle" that survives scene loads,
  // with an empty table. The table goes with the loader.
  static LoadAssetBundle& Instance();

  // A routine, run on the loader (loader.StartRoutine(...)), that fetches the bundle at `url`
  // and adds it to the table. A key already in the table ends at once; a key being fetched
  // waits for that fetch instead of starting another.
  engine::Routine downloadAssetBundle(std::string url);
  // The bundle in the table for `url` at its version, or null.
  BundlePtr getAssetBundle(std::string_view url) const;
  // The number between the first "ver" (any case) and the next "/", or 0 with a warning.
  int getVersion(std::string_view url) const;
  // Unloads and forgets the bundle of key `url` + `version` if the table has it; `allObjects`
  // also empties every asset already taken out of it.
  void Unload(std::string_view url, int version, bool allObjects);

  // The asset at `assetPath` of type T out of `bundle`, at once; null with a warning when there
  // is no bundle or the load fails.
  template <class T>
  requires std::is_base_of_v<engine::Asset, T> std::shared_ptr<T> loadAsset(
      std::string_view assetPath, const BundlePtr& bundle)
  const {
    if (!bundle) {
      CDebug::Warn("AssetBundle Is Null");
      return nullptr;
    }
    try {
      return bundle->LoadAsset<T>(assetPath);
    } catch (const std::exception& error) {
      CDebug::Warn("Loading Asset error : ", error.what());
      return nullptr;
    }
  }

  // A routine that loads the asset over frames into `rHandler->bundleObj` (null when the bundle
  // lacks it). Runs on any component.
  template <class T>
  requires std::is_base_of_v<engine::Asset, T>
  static engine::Routine loadAsset(std::string assetPath, BundlePtr bundle,
                                   std::shared_ptr<BundleRequestHandler> rHandler) {
    if (!bundle) {
      CDebug::Warn("AssetBundle Is Null");
      co_return;
    }
    std::shared_ptr<engine::AssetLoadRequest> request;
    try {
      request = bundle->LoadAssetAsync<T>(assetPath);
    } catch (const std::exception& error) {
      CDebug::Warn("Loading Asset error : ", error.what());
      co_return;
    }
    engine::WaitUntil done{[request] { return request->isDone(); }};
    co_await done;
    if (rHandler) rHandler->bundleObj = std::dynamic_pointer_cast<T>(request->asset());
  }

  // The same asset from the built-in resources: a project path "Assets/Models/Box.fbx" is the
  // resource "Models/Box". Null with a warning for a path without that shape.
  template <class T>
  requires std::is_base_of_v<engine::Asset, T> std::shared_ptr<T> getResourceAsset(
      std::string_view assetPath)
  const {
    const std::string name = ResourcePathOf(assetPath);
    if (name.empty()) return nullptr;
    return engine::Resources::Load<T>(engine(), name);
  }
  // "Assets/Models/Box.fbx" → "Models/Box"; empty, with a warning, when the path is shorter
  // than "Assets/" or has no extension after it.
  static std::string ResourcePathOf(std::string_view assetPath);

  // Entries in the table.
  size_t bundleCount() const { return dictAssetBundleRefs.size(); }

 private:
  struct Fetch;

  static std::string KeyOf(std::string_view url, int version);
  int VersionOf(std::string_view url) const;
  // Keeps the first bundle stored under a key; a later one is dropped.
  void Store(const std::string& key, const std::string& url, int version, BundlePtr bundle);
  // A routine waiting on a fetch another routine started.
  engine::Routine JoinFetch(std::string key, std::shared_ptr<Fetch> fetch);
  // Starts the download of a remote bundle (or the cache's copy of it) as the fetch for `key`.
  std::shared_ptr<engine::BundleDownload> StartDownload(const std::string& key,
                                                        const std::shared_ptr<Fetch>& fetch);
  // Keeps a finished download's bundle, or warns why there is none.
  void KeepDownload(const std::string& key, const engine::BundleDownload& download,
                    const std::string& url, int version);
  // Where a bundle stored with the game lies: a text asset under the platform's folder.
  static std::string ShippedPath(const std::string& url);
  // Starts loading the bundle stored at `path` as the fetch for `key`; null, with a warning,
  // when there is no such asset.
  std::shared_ptr<engine::BundleLoadRequest> StartShippedLoad(const std::string& path,
                                                              const std::string& key,
                                                              const std::shared_ptr<Fetch>& fetch);

  std::map<std::string, AssetBundleRef, std::less<>> dictAssetBundleRefs;
  // Fetches under way, by key, so two requests for one bundle make one download.
  std::map<std::string, std::shared_ptr<Fetch>, std::less<>> fetching_;
};

}  // namespace DIvade
