#pragma once

#include <string>
#include <utility>

namespace DIvade {

// Editor annotation: offer the names of the scene objects of `type`. A plain record of its
// argument; nothing in the program draws it.
struct ObjNames {
  std::string type;

  explicit ObjNames(std::string type) : type(std::move(type)) {}
};

}  // namespace DIvade
