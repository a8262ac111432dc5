#include "engine/render/SpriteLibrary.h"

#include <map>
#include <string>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SafePath.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct State {
  fs::path folder;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
};

// The running engine's: each engine reads and keeps its own pictures.
State& state() {
  return Engine::Current().Local<State>();
}

std::shared_ptr<Texture> ReadTexture(const std::string& name) {
  std::string why;
  if (!IsSafeRelativePath(name, &why)) {
    Log::Warning("picture name '" + name + "' refused: " + why);
    return nullptr;
  }
  const fs::path file = SpriteLibrary::Folder() / (name + ".png");
  std::error_code error;
  if (fs::exists(file, error)) return Texture::LoadPng(file);
  // Not in the pictures folder: a picture among the resources will do.
  if (Resources::FindLoader(typeid(Texture)))
    if (auto texture = Resources::Load<Texture>(name)) return texture;
  Log::Warning("cannot load the picture " + file.string() + ": no such file");
  return nullptr;
}

}  // namespace

void SpriteLibrary::SetFolder(fs::path folder) {
  state().folder = std::move(folder);
}

fs::path SpriteLibrary::Folder() {
  const Engine* engine = Engine::TryCurrent();
  const State* s = engine ? engine->FindLocal<State>() : nullptr;
  return !s || s->folder.empty() ? Folders::Data() / "sprites" : s->folder;
}

std::shared_ptr<Texture> SpriteLibrary::LoadTexture(std::string_view name) {
  State& s = state();
  if (auto it = s.textures.find(name); it != s.textures.end()) return it->second;
  std::string key(name);
  std::shared_ptr<Texture> texture = ReadTexture(key);
  if (texture) texture->name = key;
  s.textures.emplace(std::move(key), texture);
  return texture;
}

std::shared_ptr<Sprite> SpriteLibrary::Load(std::string_view name) {
  State& s = state();
  if (auto it = s.sprites.find(name); it != s.sprites.end()) return it->second;
  std::shared_ptr<Sprite> sprite = Sprite::Create(LoadTexture(name));
  std::string key(name);
  if (sprite) sprite->name = key;
  s.sprites.emplace(std::move(key), sprite);
  return sprite;
}

void SpriteLibrary::ClearCache() {
  state().textures.clear();
  state().sprites.clear();
}

void SpriteLibrary::RegisterResourceLoaders() {
  Resources::RegisterLoader<Texture>(
      {{"texture"},
       {".png"},
       [](std::span<const uint8_t> bytes, const std::string& name) -> std::shared_ptr<Asset> {
         return Texture::DecodePng(bytes, name);
       },
       nullptr});
  Resources::RegisterLoader<Sprite>(
      {{"sprite"},
       {".png"},
       [](std::span<const uint8_t> bytes, const std::string& name) -> std::shared_ptr<Asset> {
         auto texture = Texture::DecodePng(bytes, name);
         if (texture) texture->name = name;
         return Sprite::Create(std::move(texture));
       },
       nullptr});
}

}  // namespace engine
