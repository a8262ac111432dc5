/*
 * Finds fonts by name for one engine and keeps each answer, so a file is read once until the
 * folder changes. Half size is remembered here and applied to fonts already read and to later
 * ones.
 */
#include "engine/ui/FontLibrary.h"

#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Folders.h"

namespace engine {

FontLibrary::Fonts& FontLibrary::Of(Engine& engine) {
  return engine.PerEngine<Fonts>();
}

void FontLibrary::Fonts::SetFolder(std::filesystem::path folder) {
  folder_ = std::move(folder);
  // Cached fonts came from the old folder; half_ survives, so fonts read again get the same
  // setting.
  fonts_.clear();
}

std::filesystem::path FontLibrary::Fonts::folder() const {
  return folder_.empty() ? Folders::Data(engine_) / "fonts" : folder_;
}

std::shared_ptr<Font> FontLibrary::Fonts::Get(std::string_view name) {
  if (name.empty()) name = kDefaultFont;
  if (auto it = fonts_.find(name); it != fonts_.end()) return it->second;
  const std::string key(name);
  const std::filesystem::path file = folder() / (key + ".ttf");
  std::error_code error;
  std::shared_ptr<Font> font;
  if (std::filesystem::is_regular_file(file, error)) {
    font = Font::Load(file, key);
  } else if (name != kDefaultFont) {
    Log::Warning("font '" + key + "' not found in " + folder().string() + "; using " +
                 kDefaultFont);
    // Recurses once at most: the default name never enters this branch.
    font = Get(kDefaultFont);
  } else {
    Log::Warning("the default font " + file.string() + " is missing; text is not drawn");
  }
  if (font) font->SetHalfSize(half_);
  // Null is stored too, so a missing default is not looked for again until the cache is cleared.
  fonts_.emplace(key, font);
  return font;
}

void FontLibrary::Fonts::SetHalfSize(bool half) {
  if (half == half_) return;
  half_ = half;
  // A fallback font can sit under several names; repeat calls on it return early.
  for (auto& [name, font] : fonts_)
    if (font) font->SetHalfSize(half);
}

}  // namespace engine
