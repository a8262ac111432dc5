#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

// Pictures by name. A name is a "/"-separated path without the ending ("bullets/red"): the file
// <folder>/<name>.png, where the folder is Folders::Data()/"sprites" unless set, or else the
// resource of that name (Resources::Load, from the resources folder). Each name is read once:
// later loads return the same object, and a missing or broken picture warns once, naming the
// file, and stays null. Folder and pictures belong to the engine running on this thread.
class SpriteLibrary {
 public:
  // An empty path goes back to the default.
  static void SetFolder(std::filesystem::path folder);
  static std::filesystem::path Folder();

  // The whole picture, pivot at its centre, 100 pixels a unit.
  static std::shared_ptr<Sprite> Load(std::string_view name);
  static std::shared_ptr<Texture> LoadTexture(std::string_view name);
  // Forgets every loaded picture (tests, or after the files changed).
  static void ClearCache();

  // Lets Resources::Load<Texture> and Resources::Load<Sprite> (and asset bundles) read PNG
  // pictures. Call once at start-up; calling again does no harm.
  static void RegisterResourceLoaders();
};

}  // namespace engine
