#pragma once

#include <string>

namespace engine {

// Base of shared, immutable-ish content (pictures, sounds, clips, data assets, templates).
// Held by std::shared_ptr; `name` is the resource name it was loaded under ("" if made in code).
class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;
};

}  // namespace engine
