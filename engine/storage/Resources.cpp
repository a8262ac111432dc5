/*
 * Finds named assets for an engine, builds them and caches them in that engine's State. Load()
 * checks the name, then takes one of three routes: a template built by registered code, a data
 * asset parsed from JSON, or a file decoded by the loader for its type. Data assets can name other
 * assets, so parsing one can call back into Load() through AssetReader(). Templates own live
 * objects in the engine, so dropping one from the cache also destroys its master.
 * ObjectTemplate::master() is defined here because it rebuilds through LoadTemplate().
 */
#include "engine/storage/Resources.h"

#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataAssetRegistry.h"
#include "engine/storage/Folders.h"
#include "engine/storage/SafePath.h"
#include "engine/storage/TextAsset.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

using CacheKey = std::pair<std::string, std::type_index>;

struct State {
  // Empty means the default folder; Root() works that out on each call.
  fs::path root;
  std::map<std::type_index, AssetLoader> loaders;
  std::map<std::string, Resources::TemplateBuilder, std::less<>> templates;
  // The type in the key is the one asked for with loader assets, but a fixed family type for data
  // assets and templates.
  std::map<CacheKey, std::shared_ptr<Asset>> cache;
  std::set<std::string> loading;  // data assets being read, to catch one that names itself
  Ref<GameObject> holder;         // inactive parent of the template masters

  // Text assets can be loaded without any registration. Endings are tried in the order listed, so
  // "a.txt" wins over "a.json". Registering another TextAsset loader replaces this one.
  State() {
    loaders.emplace(
        std::type_index(typeid(TextAsset)),
        AssetLoader{{"text", "data"},
                    {".txt", ".json", ".bytes"},
                    [](std::span<const uint8_t> bytes, const std::string&) {
                      return std::make_shared<TextAsset>(std::string(bytes.begin(), bytes.end()));
                    },
                    [](Asset& asset) { static_cast<TextAsset&>(asset).Release(); }});
  }
};

// Each engine loads, registers and caches on its own.
State& state(Engine& engine) {
  return engine.PerEngine<State>();
}

const std::type_index kDataFamily = typeid(DataAsset);
const std::type_index kTemplateFamily = typeid(ObjectTemplate);

// Names become file paths under the root, so one that IsSafeRelativePath rejects is refused with
// its reason before a path is made.
bool ValidName(std::string_view name) {
  std::string why;
  if (IsSafeRelativePath(name, &why)) return true;
  Log::Warning("Resource name '" + std::string(name) + "' refused: " + why);
  return false;
}

// Does nothing for other kinds of asset. It asks masterIfAlive(), not master(), since master()
// could build a new object just to destroy it.
void DestroyMaster(const std::shared_ptr<Asset>& asset) {
  auto* tmpl = dynamic_cast<ObjectTemplate*>(asset.get());
  if (!tmpl) return;
  if (GameObject* master = tmpl->masterIfAlive()) master->engine().Destroy(*master);
}

}  // namespace

void Resources::SetRoot(Engine& engine, fs::path folder) {
  state(engine).root = std::move(folder);
}

fs::path Resources::Root(const Engine& engine) {
  // Looks without creating a State, so a const engine will do; no State and an empty root both
  // give the default.
  const State* s = engine.FindPerEngine<State>();
  return !s || s->root.empty() ? Folders::Data(engine) / "Resources" : s->root;
}

std::shared_ptr<Asset> Resources::Load(Engine& engine, std::string_view name,
                                       const std::type_info& type) {
  // With only a run-time type at hand, the registry decides whether it is a data asset class; the
  // typed Load() knows this at compile time.
  const bool dataAsset = type == typeid(DataAsset) || DataAssetRegistry::NameOf(engine, type);
  return Load(engine, name, type, dataAsset);
}

std::shared_ptr<Asset> Resources::Load(Engine& engine, std::string_view name,
                                       const std::type_info& type, bool dataAsset) {
  if (!ValidName(name)) return nullptr;
  std::string key(name);
  if (type == typeid(ObjectTemplate)) return LoadTemplate(engine, name);
  if (dataAsset) return LoadDataAsset(engine, key);
  return LoadWithLoader(engine, key, type);
}

// The class asked for plays no part here: one object is cached for the name, and the typed Load()
// casts it, giving nullptr when the class does not fit.
std::shared_ptr<Asset> Resources::LoadDataAsset(Engine& engine, const std::string& name) {
  State& s = state(engine);
  if (auto it = s.cache.find({name, kDataFamily}); it != s.cache.end()) return it->second;
  const fs::path file = Root(engine) / (name + ".json");
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return nullptr;
  // If A names B and B names A, A is asked for again while both are in the set; that inner load
  // warns and yields nullptr. The cache cannot catch this, as A enters it only after parsing.
  if (s.loading.contains(name)) {
    Log::Warning("Data asset " + file.string() + " refers to itself through its fields");
    return nullptr;
  }
  const Result<std::vector<uint8_t>> bytes = AtomicFile::Read(file);
  if (!bytes) {
    Log::Warning("Data asset " + file.string() + " cannot be loaded: " + bytes.error());
    return nullptr;
  }
  // The name stays in the set while Parse runs, because that is when the asset's fields are
  // loaded.
  s.loading.insert(name);
  std::shared_ptr<DataAsset> asset =
      DataAssetRegistry::Parse(engine, *bytes, file.string(), name, AssetReader(engine));
  s.loading.erase(name);
  // A failed parse is not cached, so the next load reads the file again.
  if (asset) s.cache[{name, kDataFamily}] = asset;
  return asset;
}

std::shared_ptr<Asset> Resources::LoadWithLoader(Engine& engine, const std::string& name,
                                                 std::type_index type) {
  State& s = state(engine);
  if (auto it = s.cache.find({name, type}); it != s.cache.end()) return it->second;
  // The match is on the exact type: asking for a base class of a type that has a loader finds
  // nothing.
  auto loader = s.loaders.find(type);
  if (loader == s.loaders.end()) {
    Log::Warning("Resource '" + name + "': no loader is registered for " + Demangle(type.name()));
    return nullptr;
  }
  for (const std::string& extension : loader->second.extensions) {
    const fs::path file = Root(engine) / (name + extension);
    std::error_code error;
    // Only a missing file moves the search on to the next ending. One that exists but cannot be
    // read or decoded ends it with a warning.
    if (!fs::is_regular_file(file, error)) continue;
    const Result<std::vector<uint8_t>> bytes = AtomicFile::Read(file);
    if (!bytes) {
      Log::Warning("Resource " + file.string() + " cannot be read: " + bytes.error());
      return nullptr;
    }
    std::shared_ptr<Asset> asset = loader->second.load(*bytes, name);
    if (!asset) {
      Log::Warning("Resource " + file.string() + " could not be decoded");
      return nullptr;
    }
    asset->name = name;
    s.cache[{name, type}] = asset;
    return asset;
  }
  return nullptr;
}

void Resources::RegisterLoader(Engine& engine, std::type_index type, AssetLoader loader) {
  state(engine).loaders.insert_or_assign(type, std::move(loader));
}

// Assets already cached are still returned, since LoadWithLoader() looks in the cache before it
// looks for a loader.
void Resources::UnregisterLoader(Engine& engine, std::type_index type) {
  state(engine).loaders.erase(type);
}

const AssetLoader* Resources::FindLoader(Engine& engine, std::type_index type) {
  auto& loaders = state(engine).loaders;
  auto it = loaders.find(type);
  // The pointer leads into the engine's loader map, so it must not be used after that type is
  // unregistered.
  return it == loaders.end() ? nullptr : &it->second;
}

// A new builder under a used name does not touch a master already cached; it runs once that entry
// has been dropped or its master is gone.
void Resources::RegisterTemplate(Engine& engine, std::string name, TemplateBuilder builder) {
  state(engine).templates.insert_or_assign(std::move(name), std::move(builder));
}

void Resources::UnregisterTemplate(Engine& engine, std::string_view name) {
  State& s = state(engine);
  if (auto it = s.templates.find(name); it != s.templates.end()) s.templates.erase(it);
  // The master goes even if someone still holds the template, and with the builder erased no new
  // one can be made.
  if (auto it = s.cache.find({std::string(name), kTemplateFamily}); it != s.cache.end()) {
    DestroyMaster(it->second);
    s.cache.erase(it);
  }
}

std::shared_ptr<ObjectTemplate> Resources::LoadTemplate(Engine& engine, std::string_view name) {
  State& s = state(engine);
  const CacheKey key{std::string(name), kTemplateFamily};
  if (auto it = s.cache.find(key); it != s.cache.end()) {
    auto tmpl = std::static_pointer_cast<ObjectTemplate>(it->second);
    GameObject* master = tmpl->masterIfAlive();
    if (master && &master->engine() == &engine) return tmpl;
    // Its engine ended (or the master was destroyed): build it again below.
    s.cache.erase(it);
  }
  auto builder = s.templates.find(name);
  if (builder == s.templates.end()) return nullptr;
  GameObject* holder = s.holder.Get();
  // One holder serves all templates of the engine, and is made again if it has been destroyed.
  if (!holder || &holder->engine() != &engine) {
    holder = &engine.CreateObject("Resource Templates");
    engine.DontDestroyOnLoad(*holder);
    // Switched off before a master is placed under it, so the builder already works in an inactive
    // hierarchy.
    holder->SetActive(false);
    s.holder = holder;
  }
  GameObject& master = engine.CreateObject(key.first, holder->transform());
  try {
    builder->second(master);
  } catch (const std::exception& e) {
    Log::Exception("Template '" + key.first + "' could not be built: " + e.what());
    // The half-built master is removed and nothing is cached, so the next load runs the builder
    // again.
    engine.Destroy(master);
    return nullptr;
  }
  auto tmpl = std::make_shared<ObjectTemplate>(master);
  tmpl->name = key.first;
  s.cache[key] = tmpl;
  return tmpl;
}

int Resources::UnloadUnusedAssets(Engine& engine) {
  int dropped = 0;
  auto& cache = state(engine).cache;
  for (auto it = cache.begin(); it != cache.end();) {
    // A count of 1 means only the cache holds the asset. This is one pass in name order: if "b"
    // alone holds "a", "a" still counts 2 when visited and goes at the next call, while "a"
    // holding "b" lets both go in one.
    if (it->second.use_count() == 1) {
      DestroyMaster(it->second);
      it = cache.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

void Resources::ClearCache(Engine& engine) {
  State& s = state(engine);
  // Masters are destroyed while the entries still lead to them. A template held elsewhere builds a
  // new one on its next master() call, if its builder is still registered.
  for (auto& [key, asset] : s.cache) DestroyMaster(asset);
  s.cache.clear();
}

JsonFieldReader::AssetReader Resources::AssetReader(Engine& engine) {
  return
      [&engine](const nlohmann::json& value, const std::type_info& type) -> std::shared_ptr<Asset> {
        // A field that is not a JSON string names no resource and resolves to nullptr without a
        // warning.
        if (!value.is_string()) return nullptr;
        return Load(engine, value.get<std::string>(), type);
      };
}

}  // namespace engine

namespace engine {

GameObject* ObjectTemplate::master(Engine& engine) const {
  GameObject* alive = master_.Get();
  if (alive && &alive->engine() == &engine) return alive;
  // Without a name there is nothing to look up, so the master is returned as it stands, possibly
  // null.
  if (name.empty()) return alive;
  std::shared_ptr<ObjectTemplate> fresh = Resources::LoadTemplate(engine, name);
  // LoadTemplate() returns a separate template object; taking over its reference lets both share
  // one master instead of building two.
  if (fresh && fresh.get() != this) master_ = fresh->master_;
  return master_.Get();
}

}  // namespace engine
