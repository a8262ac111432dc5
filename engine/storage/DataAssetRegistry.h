#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/core/JsonFieldReader.h"
#include "engine/storage/DataAsset.h"

namespace engine {

class Engine;

// The data-asset classes by the type name their files carry in "type", registered per engine.
class DataAssetRegistry {
 public:
  template <class T>
  requires std::is_base_of_v<DataAsset, T>
  static void Register(Engine& engine, std::string typeName) {
    Register(engine, std::move(typeName), typeid(T), [] { return std::make_shared<T>(); });
  }
  static void Register(Engine& engine, std::string typeName, std::type_index type,
                       std::function<std::shared_ptr<DataAsset>()> create);
  static void Unregister(Engine& engine, std::string_view typeName);

  // nullptr for a name nothing is registered under.
  static std::shared_ptr<DataAsset> Create(Engine& engine, std::string_view typeName);
  // The name `type` is registered under, or nullptr.
  static const std::string* NameOf(Engine& engine, std::type_index type);

  // Makes the data asset a file holds: parses the JSON, creates the class its "type" names and
  // reads its fields, resolving asset fields through `readAsset`. A file that is not JSON, not
  // an object, has no "type" text or names an unknown type gives a warning naming `source`
  // and nullptr; fields of the wrong JSON type give one warning naming `source` and keep their
  // defaults.
  static std::shared_ptr<DataAsset> Parse(Engine& engine, std::span<const uint8_t> bytes,
                                          const std::string& source, const std::string& name,
                                          const JsonFieldReader::AssetReader& readAsset);

  // Marks an asset as released (its bundle was unloaded with its assets).
  static void MarkReleased(DataAsset& asset) { asset.released_ = true; }
};

}  // namespace engine
