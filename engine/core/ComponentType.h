#pragma once

#include <memory>
#include <string>

#include "engine/core/OperationTable.h"
#include "engine/core/TypeName.h"

namespace engine {

class Component;

// What the engine knows of a component's C++ type: its readable name, how to make a fresh one
// (for template copies) and its named operations (built on first use).
struct ComponentType {
  std::string name;
  Component* (*create)() = nullptr;
  mutable bool operationsBuilt = false;
  mutable OperationTable operations;
};

template <class T>
const ComponentType& ComponentTypeOf() {
  static const ComponentType type{
      TypeNameOf<T>(), []() -> Component* { return new T(); }, false, {}};
  return type;
}

}  // namespace engine
