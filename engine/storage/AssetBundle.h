#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/storage/AsyncOperation.h"
#include "engine/storage/BundleFormat.h"
#include "engine/storage/DataAsset.h"

namespace engine {

class AssetBundle;
class Engine;

// An asynchronous bundle load: checks the archive's checksum a slice per frame, then its
// manifest. bundle() is nullptr until done, and stays nullptr when the archive was rejected
// (error() says why; a warning names the bundle).
class BundleLoadRequest final : public AsyncOperation {
 public:
  BundleLoadRequest(Engine& engine, std::vector<uint8_t> archive, std::string name);
  const std::shared_ptr<AssetBundle>& bundle() const { return bundle_; }

 protected:
  size_t Step(size_t budget) override;

 private:
  friend class AssetBundle;
  void Reject(const std::string& problem);

  Engine& engine_;
  std::shared_ptr<std::vector<uint8_t>> archive_;
  std::string name_;
  BundleFormat::Header header_;
  bool headerRead_ = false;
  size_t checked_ = 0;  // bytes after the header covered by the running checksum
  uint32_t crc_ = 0;
  std::shared_ptr<AssetBundle> bundle_;
};

// An asset taken out of a bundle over a frame.
class AssetLoadRequest final : public AsyncOperation {
 public:
  AssetLoadRequest(std::shared_ptr<AssetBundle> bundle, std::string path,
                   const std::type_info& type, bool dataAsset)
      : bundle_(std::move(bundle)), path_(std::move(path)), type_(type), dataAsset_(dataAsset) {}
  // nullptr until done, and when the bundle lacks it (or holds it as another type).
  const std::shared_ptr<Asset>& asset() const { return asset_; }

 protected:
  size_t Step(size_t budget) override;

 private:
  std::shared_ptr<AssetBundle> bundle_;
  std::string path_;
  const std::type_info& type_;
  bool dataAsset_;
  std::shared_ptr<Asset> asset_;
};

// A loaded archive of named assets (see BundleFormat). Assets come out of it by path and type:
// data assets from "data" entries, text assets from "text" and "data" entries, other types
// through the loader registered with Resources for that type. Asset fields of data assets name
// built-in resources. Each path and type family is made once and handed out again until
// Unload. Main thread only.
class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  // nullptr, with a warning naming `name`, for an archive that is malformed or hostile.
  static std::shared_ptr<AssetBundle> LoadFromMemory(Engine& engine, std::vector<uint8_t> archive,
                                                     std::string name = "from memory");
  // Stepped by `engine`'s StorageSystem at the end of each frame.
  static std::shared_ptr<BundleLoadRequest> LoadFromMemoryAsync(Engine& engine,
                                                                std::vector<uint8_t> archive,
                                                                std::string name = "from memory");

  template <class T>
  requires std::is_base_of_v<Asset, T> std::shared_ptr<T> LoadAsset(std::string_view path) {
    return std::dynamic_pointer_cast<T>(
        LoadAsset(path, typeid(T), std::is_base_of_v<DataAsset, T>));
  }
  std::shared_ptr<Asset> LoadAsset(std::string_view path, const std::type_info& type,
                                   bool dataAsset);
  // Stepped by the bundle's engine's StorageSystem at the end of each frame.
  template <class T>
  requires std::is_base_of_v<Asset, T> std::shared_ptr<AssetLoadRequest> LoadAssetAsync(
      std::string_view path) {
    return LoadAssetAsync(path, typeid(T), std::is_base_of_v<DataAsset, T>);
  }
  std::shared_ptr<AssetLoadRequest> LoadAssetAsync(std::string_view path,
                                                   const std::type_info& type, bool dataAsset);

  // Entry paths in manifest order; empty once unloaded.
  std::vector<std::string> GetAllAssetNames() const;
  bool Contains(std::string_view path) const;
  const std::string& name() const { return name_; }

  // Frees the archive. With `unloadAllLoadedObjects`, every asset already taken out is emptied
  // too (text assets lose their text, data assets read as released(), other types go through
  // their loader's release); without it they stay usable. Loads after this yield nullptr.
  void Unload(bool unloadAllLoadedObjects);
  bool isUnloaded() const { return unloaded_; }

 private:
  friend class BundleLoadRequest;
  AssetBundle(Engine& engine, std::shared_ptr<std::vector<uint8_t>> archive,
              std::vector<BundleFormat::Entry> entries, size_t dataStart, std::string name);
  const BundleFormat::Entry* Find(std::string_view path) const;

  struct Loaded {
    std::shared_ptr<Asset> asset;
    std::function<void(Asset&)> release;
  };

  Engine& engine_;  // whose data-asset classes, loaders and resources its assets use
  std::shared_ptr<std::vector<uint8_t>> archive_;
  std::vector<BundleFormat::Entry> entries_;
  size_t dataStart_;
  std::string name_;
  std::map<std::pair<std::string, std::type_index>, Loaded, std::less<>> loaded_;
  bool unloaded_ = false;
};

}  // namespace engine
