#pragma once

#include <filesystem>

namespace toolkittest {

// The shipped assets folder of this checkout (set at build time); the toolkit's tests read fonts
// and data assets from it without the game's set-up.
inline std::filesystem::path ShippedAssetsFolder() {
  return KB_ASSETS_DIR;
}

}  // namespace toolkittest
