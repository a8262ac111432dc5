#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// How one asset type is made from bytes, registered with Resources::RegisterLoader<T>. Lets a
// service that owns a type (the drawing service's pictures) plug it into resources and bundles
// without storage depending on it:
//
//   Resources::RegisterLoader<Picture>({{"picture"}, {".png"}, DecodePng, nullptr});
struct AssetLoader {
  // Bundle entry types it reads; the first is the one BundleWriter should write for it.
  std::vector<std::string> kinds;
  // Resource file endings it reads, in order of preference, with the dot (".png").
  std::vector<std::string> extensions;
  // Makes the asset from the file's or entry's bytes, or nullptr when they are not one.
  std::function<std::shared_ptr<Asset>(std::span<const uint8_t> bytes, const std::string& name)>
      load;
  // Optional: empties an asset whose bundle was unloaded together with its assets.
  std::function<void(Asset&)> release;
};

}  // namespace engine
