#pragma once

#include <filesystem>

#include "engine/storage/Folders.h"

namespace toolkittest {

// The shipped assets beside the test program (the build tree's); the toolkit's tests read fonts
// and data assets from it without the game's set-up.
inline std::filesystem::path ShippedAssetsFolder() {
  return engine::Folders::ProgramData() / "assets";
}

}  // namespace toolkittest
