#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/ui/Font.h"

namespace engine {

// Fonts by name: the file <folder>/<name>.ttf, read once and shared. The folder is the one set
// here, else the "fonts" folder of the game's content (Folders::Data()). Main thread only.
class FontLibrary {
 public:
  static constexpr const char* kDefaultFont = "DejaVuSans-Bold";

  // An empty path goes back to the default. Changing it forgets the fonts read so far.
  static void SetFolder(std::filesystem::path folder);
  static std::filesystem::path folder();

  // The named font (the default font for an empty name). A name without a file falls back to
  // the default font, with one warning per name; null when the default font is missing too.
  static std::shared_ptr<Font> Get(std::string_view name);
  // Forgets every font read (their atlases go when the last label lets go of them).
  static void Clear();
};

}  // namespace engine
