#pragma once

#include <string>

namespace DIvade {

// A data asset that maps a state name to a scene index, for LoadLevel.
class ILoadLevel {
 public:
  virtual ~ILoadLevel() = default;
  virtual int getLevelIndex(const std::string& currentState) = 0;
};

}  // namespace DIvade
