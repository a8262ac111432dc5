#include "engine/ui/FontLibrary.h"

#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Folders.h"

namespace engine {

namespace {

struct State {
  std::filesystem::path folder;
  // A name whose file is missing maps to the fallback (or null), so it warns once.
  std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
};

// The running engine's: each engine loads and keeps its own fonts.
State& state() {
  return Engine::Current().Local<State>();
}

}  // namespace

void FontLibrary::SetFolder(std::filesystem::path folder) {
  state().folder = std::move(folder);
  state().fonts.clear();
}

std::filesystem::path FontLibrary::folder() {
  const Engine* engine = Engine::TryCurrent();
  const State* s = engine ? engine->FindLocal<State>() : nullptr;
  return !s || s->folder.empty() ? Folders::Data() / "fonts" : s->folder;
}

std::shared_ptr<Font> FontLibrary::Get(std::string_view name) {
  if (name.empty()) name = kDefaultFont;
  auto& fonts = state().fonts;
  if (auto it = fonts.find(name); it != fonts.end()) return it->second;
  const std::string key(name);
  const std::filesystem::path file = folder() / (key + ".ttf");
  std::error_code error;
  std::shared_ptr<Font> font;
  if (std::filesystem::is_regular_file(file, error)) {
    font = Font::Load(file, key);
  } else if (name != kDefaultFont) {
    Log::Warning("font '" + key + "' not found in " + folder().string() + "; using " +
                 kDefaultFont);
    font = Get(kDefaultFont);
  } else {
    Log::Warning("the default font " + file.string() + " is missing; text is not drawn");
  }
  fonts.emplace(key, font);
  return font;
}

void FontLibrary::Clear() {
  state().fonts.clear();
}

}  // namespace engine
