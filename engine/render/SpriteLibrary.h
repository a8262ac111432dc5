#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

class Engine;

// Pictures by name. A name is a "/"-separated path without the ending ("bullets/red"): the file
// <folder>/<name>.png, where the folder is Folders::Data(engine)/"sprites" unless set, or else
// the resource of that name (Resources::Load, from the engine's resources folder). Each name is
// read once: later loads return the same object, and a missing or broken picture warns once,
// naming the file, and stays null. Each engine has its own folder and pictures
// (SpriteLibrary::Of(engine)).
class SpriteLibrary {
 public:
  // One engine's folder and pictures.
  class Pictures {
   public:
    explicit Pictures(Engine& engine) : engine_(engine) {}
    // An empty path goes back to the default.
    void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    std::filesystem::path Folder() const;
    // The whole picture, pivot at its centre, 100 pixels a unit.
    std::shared_ptr<Sprite> Load(std::string_view name);
    std::shared_ptr<Texture> LoadTexture(std::string_view name);
    // Forgets every loaded picture (tests, or after the files changed).
    void ClearCache();

   private:
    Engine& engine_;
    std::filesystem::path folder_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
  };

  // The engine's pictures, made on first use.
  static Pictures& Of(Engine& engine);

  // Lets Resources::Load<Texture> and Resources::Load<Sprite> (and asset bundles) of `engine`
  // read PNG pictures. Call once at start-up; calling again does no harm.
  static void RegisterResourceLoaders(Engine& engine);
};

}  // namespace engine
