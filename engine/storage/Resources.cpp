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
  fs::path root;
  std::map<std::type_index, AssetLoader> loaders;
  std::map<std::string, Resources::TemplateBuilder, std::less<>> templates;
  std::map<CacheKey, std::shared_ptr<Asset>> cache;
  std::set<std::string> loading;  // data assets being read, to catch one that names itself
  Ref<GameObject> holder;         // inactive parent of the template masters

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

// The running engine's: each engine loads, registers and caches on its own.
State& state() {
  return Engine::Current().Local<State>();
}

const std::type_index kDataFamily = typeid(DataAsset);
const std::type_index kTemplateFamily = typeid(ObjectTemplate);

bool ValidName(std::string_view name) {
  std::string why;
  if (IsSafeRelativePath(name, &why)) return true;
  Log::Warning("Resource name '" + std::string(name) + "' refused: " + why);
  return false;
}

void DestroyMaster(const std::shared_ptr<Asset>& asset) {
  auto* tmpl = dynamic_cast<ObjectTemplate*>(asset.get());
  if (!tmpl) return;
  if (GameObject* master = tmpl->masterIfAlive()) master->engine().Destroy(*master);
}

}  // namespace

void Resources::SetRoot(fs::path folder) {
  state().root = std::move(folder);
}

fs::path Resources::Root() {
  const Engine* engine = Engine::TryCurrent();
  const State* s = engine ? engine->FindLocal<State>() : nullptr;
  return !s || s->root.empty() ? Folders::Data(engine) / "Resources" : s->root;
}

std::shared_ptr<Asset> Resources::Load(std::string_view name, const std::type_info& type) {
  const bool dataAsset = type == typeid(DataAsset) || DataAssetRegistry::NameOf(type);
  return Load(name, type, dataAsset);
}

std::shared_ptr<Asset> Resources::Load(std::string_view name, const std::type_info& type,
                                       bool dataAsset) {
  if (!ValidName(name)) return nullptr;
  std::string key(name);
  if (type == typeid(ObjectTemplate)) return LoadTemplate(name);
  if (dataAsset) return LoadDataAsset(key);
  return LoadWithLoader(key, type);
}

std::shared_ptr<Asset> Resources::LoadDataAsset(const std::string& name) {
  State& s = state();
  if (auto it = s.cache.find({name, kDataFamily}); it != s.cache.end()) return it->second;
  const fs::path file = Root() / (name + ".json");
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return nullptr;
  if (s.loading.contains(name)) {
    Log::Warning("Data asset " + file.string() + " refers to itself through its fields");
    return nullptr;
  }
  const Result<std::vector<uint8_t>> bytes = AtomicFile::Read(file);
  if (!bytes) {
    Log::Warning("Data asset " + file.string() + " cannot be loaded: " + bytes.error());
    return nullptr;
  }
  s.loading.insert(name);
  std::shared_ptr<DataAsset> asset =
      DataAssetRegistry::Parse(*bytes, file.string(), name, AssetReader());
  s.loading.erase(name);
  if (asset) s.cache[{name, kDataFamily}] = asset;
  return asset;
}

std::shared_ptr<Asset> Resources::LoadWithLoader(const std::string& name, std::type_index type) {
  State& s = state();
  if (auto it = s.cache.find({name, type}); it != s.cache.end()) return it->second;
  auto loader = s.loaders.find(type);
  if (loader == s.loaders.end()) {
    Log::Warning("Resource '" + name + "': no loader is registered for " + Demangle(type.name()));
    return nullptr;
  }
  for (const std::string& extension : loader->second.extensions) {
    const fs::path file = Root() / (name + extension);
    std::error_code error;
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

void Resources::RegisterLoader(std::type_index type, AssetLoader loader) {
  state().loaders.insert_or_assign(type, std::move(loader));
}

void Resources::UnregisterLoader(std::type_index type) {
  state().loaders.erase(type);
}

const AssetLoader* Resources::FindLoader(std::type_index type) {
  auto it = state().loaders.find(type);
  return it == state().loaders.end() ? nullptr : &it->second;
}

void Resources::RegisterTemplate(std::string name, TemplateBuilder builder) {
  state().templates.insert_or_assign(std::move(name), std::move(builder));
}

void Resources::UnregisterTemplate(std::string_view name) {
  State& s = state();
  if (auto it = s.templates.find(name); it != s.templates.end()) s.templates.erase(it);
  if (auto it = s.cache.find({std::string(name), kTemplateFamily}); it != s.cache.end()) {
    DestroyMaster(it->second);
    s.cache.erase(it);
  }
}

std::shared_ptr<ObjectTemplate> Resources::LoadTemplate(std::string_view name) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    Log::Warning("Template '" + std::string(name) + "' needs a running engine to be built");
    return nullptr;
  }
  State& s = engine->Local<State>();
  const CacheKey key{std::string(name), kTemplateFamily};
  if (auto it = s.cache.find(key); it != s.cache.end()) {
    auto tmpl = std::static_pointer_cast<ObjectTemplate>(it->second);
    GameObject* master = tmpl->masterIfAlive();
    if (master && &master->engine() == engine) return tmpl;
    // Its engine ended (or the master was destroyed): build it again below.
    s.cache.erase(it);
  }
  auto builder = s.templates.find(name);
  if (builder == s.templates.end()) return nullptr;
  GameObject* holder = s.holder.Get();
  if (!holder || &holder->engine() != engine) {
    holder = &engine->CreateObject("Resource Templates");
    engine->DontDestroyOnLoad(*holder);
    holder->SetActive(false);
    s.holder = holder;
  }
  GameObject& master = engine->CreateObject(key.first, holder->transform());
  try {
    builder->second(master);
  } catch (const std::exception& e) {
    Log::Exception("Template '" + key.first + "' could not be built: " + e.what());
    engine->Destroy(master);
    return nullptr;
  }
  auto tmpl = std::make_shared<ObjectTemplate>(master);
  tmpl->name = key.first;
  s.cache[key] = tmpl;
  return tmpl;
}

int Resources::UnloadUnusedAssets() {
  int dropped = 0;
  for (auto it = state().cache.begin(); it != state().cache.end();) {
    if (it->second.use_count() == 1) {
      DestroyMaster(it->second);
      it = state().cache.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

void Resources::ClearCache() {
  State& s = state();
  for (auto& [key, asset] : s.cache) DestroyMaster(asset);
  s.cache.clear();
}

JsonFieldReader::AssetReader Resources::AssetReader() {
  return [](const nlohmann::json& value, const std::type_info& type) -> std::shared_ptr<Asset> {
    if (!value.is_string()) return nullptr;
    return Load(value.get<std::string>(), type);
  };
}

}  // namespace engine

namespace engine {

GameObject* ObjectTemplate::master() const {
  GameObject* alive = master_.Get();
  Engine* current = Engine::TryCurrent();
  if (alive && (!current || &alive->engine() == current)) return alive;
  if (name.empty()) return alive;
  std::shared_ptr<ObjectTemplate> fresh = Resources::LoadTemplate(name);
  if (fresh && fresh.get() != this) master_ = fresh->master_;
  return master_.Get();
}

}  // namespace engine
