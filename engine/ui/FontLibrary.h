#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Font.h"

namespace engine {

class Engine;

// Fonts by name: the file <folder>/<name>.ttf, read once and shared. The folder is the one set
// here, else the "fonts" folder of the engine's content (Folders::Data(engine)). Each engine has
// its own fonts (FontLibrary::Of(engine)). Used by the engine's own thread only.
class FontLibrary {
 public:
  static constexpr const char* kDefaultFont = "DejaVuSans-Bold";

  // One engine's fonts.
  class Fonts {
   public:
    explicit Fonts(const Engine& engine) : engine_(engine) {}
    // An empty path goes back to the default. Changing it forgets the fonts read so far.
    void SetFolder(std::filesystem::path folder);
    std::filesystem::path folder() const;
    // The named font (the default font for an empty name). A name without a file falls back to
    // the default font, with one warning per name; null when the default font is missing too.
    std::shared_ptr<Font> Get(std::string_view name);
    // Forgets every font read (their atlases go when the last label lets go of them).
    void Clear() { fonts_.clear(); }
    // Every font's glyph pictures at half size (Font::SetHalfSize), those read later too.
    void SetHalfSize(bool half);

   private:
    const Engine& engine_;
    std::filesystem::path folder_;
    // A name whose file is missing maps to the fallback (or null), so it warns once.
    std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts_;
    bool half_ = false;
  };

  // The engine's fonts, made on first use.
  static Fonts& Of(Engine& engine);
};

}  // namespace engine
