/*
 * Turns a picture name into a texture or a sprite through two per-engine caches, one for each
 * type. A sprite load goes through the texture load, which turns to the disk or the engine's
 * resources only on a cache miss. Results are cached even when null, so a failed name is not tried
 * again until the caches are cleared.
 */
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

std::shared_ptr<Texture> ReadTexture(Engine& engine, const fs::path& folder,
                                     const std::string& name) {
  std::string why;
  // Checked before the join below, because an absolute name would replace the folder in the path.
  // The resource lookup relies on the same check.
  if (!IsSafeRelativePath(name, &why)) {
    Log::Warning("picture name '" + name + "' refused: " + why);
    return nullptr;
  }
  const fs::path file = folder / (name + ".png");
  std::error_code error;
  // The error_code overload does not throw: a failed query counts as absent and falls through to
  // the resources. A file that exists is final, even if it does not decode.
  if (fs::exists(file, error)) return Texture::LoadPng(file);
  // Not in the pictures folder: a picture among the resources will do.
  if (Resources::FindLoader(engine, typeid(Texture)))
    if (auto texture = Resources::Load<Texture>(engine, name)) return texture;
  Log::Warning("cannot load the picture " + file.string() + ": no such file");
  return nullptr;
}

}  // namespace

SpriteLibrary::Pictures& SpriteLibrary::Of(Engine& engine) {
  return engine.PerEngine<Pictures>();
}

fs::path SpriteLibrary::Pictures::Folder() const {
  return folder_.empty() ? Folders::Data(engine_) / "sprites" : folder_;
}

std::shared_ptr<Texture> SpriteLibrary::Pictures::LoadTexture(std::string_view name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  std::string key(name);
  std::shared_ptr<Texture> texture = ReadTexture(engine_, Folder(), key);
  if (texture) texture->name = key;
  textures_.emplace(std::move(key), texture);
  return texture;
}

std::shared_ptr<Sprite> SpriteLibrary::Pictures::Load(std::string_view name) {
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  std::shared_ptr<Sprite> sprite = Sprite::Create(LoadTexture(name));
  std::string key(name);
  if (sprite) sprite->name = key;
  sprites_.emplace(std::move(key), sprite);
  return sprite;
}

// Pictures still held elsewhere stay alive, since the maps only share ownership.
void SpriteLibrary::Pictures::ClearCache() {
  textures_.clear();
  sprites_.clear();
}

void SpriteLibrary::RegisterResourceLoaders(Engine& engine) {
  Resources::RegisterLoader<Texture>(
      engine,
      {{"texture"},
       {".png"},
       [](std::span<const uint8_t> bytes, const std::string& name) -> std::shared_ptr<Asset> {
         return Texture::DecodePng(bytes, name);
       },
       nullptr});
  Resources::RegisterLoader<Sprite>(engine, {{"sprite"},
                                             {".png"},
                                             [](std::span<const uint8_t> bytes,
                                                const std::string& name) -> std::shared_ptr<Asset> {
                                               // Decodes its own copy of the pixels, so the sprite
                                               // does not share a texture with one loaded as a
                                               // Texture resource.
                                               auto texture = Texture::DecodePng(bytes, name);
                                               if (texture) texture->name = name;
                                               return Sprite::Create(std::move(texture));
                                             },
                                             nullptr});
}

}  // namespace engine
