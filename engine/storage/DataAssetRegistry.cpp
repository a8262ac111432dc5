/*
 * Keeps two maps per engine, from type name to creator and from class to type name, and builds
 * data assets from JSON with them. Parse reads the "type" text, has Create make an empty object of
 * that class, then lets the object's Fields() pull its values from a JSON reader. Faults in the
 * file's structure end in a warning and nullptr, while faults in single fields still give an
 * asset.
 */
#include "engine/storage/DataAssetRegistry.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

namespace {

struct Registry {
  // The transparent comparison lets a string_view be looked up without building a string.
  std::map<std::string, std::function<std::shared_ptr<DataAsset>()>, std::less<>> byName;
  std::map<std::type_index, std::string> byType;
};

// A class registered in one engine is unknown to another.
Registry& registry(Engine& engine) {
  return engine.PerEngine<Registry>();
}

}  // namespace

void DataAssetRegistry::Register(Engine& engine, std::string typeName, std::type_index type,
                                 std::function<std::shared_ptr<DataAsset>()> create) {
  // Copies the name, so it must run before the next line moves it away. A class registered again
  // under a second name is reported by NameOf under the second, yet Create still accepts both.
  registry(engine).byType.insert_or_assign(type, typeName);
  registry(engine).byName.insert_or_assign(std::move(typeName), std::move(create));
}

void DataAssetRegistry::Unregister(Engine& engine, std::string_view typeName) {
  auto it = registry(engine).byName.find(typeName);
  if (it == registry(engine).byName.end()) return;
  // Several classes may have been registered under this name in turn, so all their entries go, not
  // just the latest.
  std::erase_if(registry(engine).byType,
                [&](const auto& entry) { return entry.second == typeName; });
  registry(engine).byName.erase(it);
}

std::shared_ptr<DataAsset> DataAssetRegistry::Create(Engine& engine, std::string_view typeName) {
  auto it = registry(engine).byName.find(typeName);
  if (it == registry(engine).byName.end()) return nullptr;
  std::shared_ptr<DataAsset> asset = it->second();
  if (asset) asset->typeName_ = it->first;
  return asset;
}

const std::string* DataAssetRegistry::NameOf(Engine& engine, std::type_index type) {
  auto it = registry(engine).byType.find(type);
  // The pointer leads into the map: it holds until the class is unregistered, and registering the
  // class again changes its text.
  return it == registry(engine).byType.end() ? nullptr : &it->second;
}

std::shared_ptr<DataAsset> DataAssetRegistry::Parse(Engine& engine, std::span<const uint8_t> bytes,
                                                    const std::string& source,
                                                    const std::string& name,
                                                    const JsonFieldReader::AssetReader& readAsset) {
  // Returns nullptr so that each failed check can warn and leave Parse in one statement.
  auto refuse = [&source](const std::string& problem) {
    Log::Warning("Data asset " + source + " cannot be loaded: " + problem);
    return nullptr;
  };
  json root;
  try {
    root = json::parse(bytes.begin(), bytes.end());
  } catch (const json::parse_error& e) {
    // e.what() carries the byte position, which is what one needs to find the fault.
    return refuse(std::string("it is not valid JSON (") + e.what() + ")");
  } catch (const json::exception& e) {
    // A number beyond a double's range ("1e400") is thrown as out_of_range, not as a parse error.
    return refuse(std::string("it cannot be read as JSON (") + e.what() + ")");
  }
  if (!root.is_object()) return refuse("it is not a JSON object");
  auto type = root.find("type");
  if (type == root.end() || !type->is_string() || type->get<std::string>().empty())
    return refuse("it has no \"type\" naming its class");
  std::shared_ptr<DataAsset> asset = Create(engine, type->get<std::string>());
  // Also reached when a registered creator returned nothing.
  if (!asset)
    return refuse("no data-asset class is registered as \"" + type->get<std::string>() + "\"");
  // Set before Fields() runs, so the class can already see its name there.
  asset->name = name;
  JsonFieldReader reader(root, nullptr, readAsset);
  asset->Fields(reader);
  // Problems are gathered over the whole file and logged together; the asset is returned all the
  // same.
  if (!reader.problems().empty()) {
    std::string text = "Data asset " + source + ":";
    for (const std::string& problem : reader.problems()) text += "\n  " + problem;
    Log::Warning(text);
  }
  return asset;
}

}  // namespace engine
