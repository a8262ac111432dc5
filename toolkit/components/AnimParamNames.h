#pragma once

#include <string>
#include <utility>
#include <vector>

namespace DIvade {

// Editor annotation: offer the parameter names of an animation controller, less ignoreList.
// A plain record of its arguments; nothing in the program draws it.
struct AnimParamNames {
  std::string controllerName;
  std::vector<std::string> ignoreList;

  explicit AnimParamNames(std::string controllerName, std::vector<std::string> ignoreList = {})
      : controllerName(std::move(controllerName)), ignoreList(std::move(ignoreList)) {}
};

}  // namespace DIvade
