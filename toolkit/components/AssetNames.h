#pragma once

#include <string>
#include <utility>
#include <vector>

namespace DIvade {

// Editor annotation: offer the names of the assets under `path` (of `type`), or the given names.
// A plain record of its arguments; nothing in the program draws it.
struct AssetNames {
  std::string path;
  std::string type;
  std::vector<std::string> names;

  explicit AssetNames(std::string path) : path(std::move(path)) {}
  AssetNames(std::string path, std::string type) : path(std::move(path)), type(std::move(type)) {}
  explicit AssetNames(std::vector<std::string> names) : names(std::move(names)) {}
};

}  // namespace DIvade
