#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/core/Asset.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/storage/AssetLoader.h"
#include "engine/storage/DataAsset.h"
#include "engine/storage/ObjectTemplate.h"

namespace engine {

class Engine;
class GameObject;

// The game's built-in resources by name, from the resources folder (Folders::Data()/"Resources"
// unless set). A name is a "/"-separated path without the file ending ("GameConstants",
// "Texts/Credits"). What a load makes depends on the type asked for:
//
//   DataAsset and its subclasses  <name>.json, a data asset whose "type" is the class asked
//                                 for (or a subclass); another type yields nullptr
//   TextAsset                     <name>.txt, .json or .bytes, in that order
//   ObjectTemplate                the template registered in code under the name
//   any type with a loader        the first file ending the loader lists (pictures: the drawing
//                                 service registers one)
//
// A missing resource yields nullptr silently; a malformed data asset warns, naming the file.
// Loaded assets are cached per name and type family (every data asset of one name is one
// entry), so each load of a name returns the same object until UnloadUnusedAssets drops it.
// Everything here (root, loaders, templates, cache) belongs to the engine given.
class Resources {
 public:
  // Builds a template's master object: the root is made (named after the template) and handed
  // over; the builder adds components and children.
  using TemplateBuilder = std::function<void(GameObject& root)>;

  // An empty folder goes back to Folders::Data(engine)/"Resources".
  static void SetRoot(Engine& engine, std::filesystem::path folder);
  static std::filesystem::path Root(const Engine& engine);

  template <class T>
  requires std::is_base_of_v<Asset, T>
  static std::shared_ptr<T> Load(Engine& engine, std::string_view name) {
    return std::dynamic_pointer_cast<T>(
        Load(engine, name, typeid(T), std::is_base_of_v<DataAsset, T>));
  }
  // `type` is the asset type asked for; the result may be of a subclass.
  static std::shared_ptr<Asset> Load(Engine& engine, std::string_view name,
                                     const std::type_info& type);

  template <class T>
  requires std::is_base_of_v<Asset, T>
  static void RegisterLoader(Engine& engine, AssetLoader loader) {
    RegisterLoader(engine, typeid(T), std::move(loader));
  }
  static void RegisterLoader(Engine& engine, std::type_index type, AssetLoader loader);
  static void UnregisterLoader(Engine& engine, std::type_index type);
  // The loader for exactly `type`, or nullptr. TextAsset's is built in.
  static const AssetLoader* FindLoader(Engine& engine, std::type_index type);

  static void RegisterTemplate(Engine& engine, std::string name, TemplateBuilder builder);
  static void UnregisterTemplate(Engine& engine, std::string_view name);
  // Builds the master on first use in `engine` (nullptr when nothing is registered under the
  // name).
  static std::shared_ptr<ObjectTemplate> LoadTemplate(Engine& engine, std::string_view name);

  // Drops every cached asset nothing else holds (a template's master object is destroyed with
  // it). Returns how many were dropped.
  static int UnloadUnusedAssets(Engine& engine);
  // Drops every cached asset, held or not (tests, or a full content reload).
  static void ClearCache(Engine& engine);

  // Resolves asset fields of data assets: a JSON string names a resource of `engine`, loaded by
  // type. The reader holds the engine: use it while the engine lives.
  static JsonFieldReader::AssetReader AssetReader(Engine& engine);

 private:
  static std::shared_ptr<Asset> Load(Engine& engine, std::string_view name,
                                     const std::type_info& type, bool dataAsset);
  static std::shared_ptr<Asset> LoadDataAsset(Engine& engine, const std::string& name);
  static std::shared_ptr<Asset> LoadWithLoader(Engine& engine, const std::string& name,
                                               std::type_index type);
};

}  // namespace engine
