#pragma once

namespace DIvade {

// Marker of the toolkit's service components.
class IManager {
 public:
  virtual ~IManager() = default;
};

}  // namespace DIvade
