#pragma once

#include <string>
#include <utility>
#include <vector>

namespace com::varnel::data {

// A node of a folder tree.
class FolderPath {
 public:
  explicit FolderPath(std::string folder) : path(std::move(folder)) {}

  std::string path;
  std::vector<FolderPath> childs;
};

}  // namespace com::varnel::data
