#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// Readable C++ name of a type ("DIvade::Toast", "GamePlayController").
std::string Demangle(const char* mangled);

template <class T>
const std::string& TypeNameOf() {
  static const std::string name = Demangle(typeid(T).name());
  return name;
}

}  // namespace engine
