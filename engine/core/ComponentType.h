#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/OperationTable.h"
#include "engine/core/TypeName.h"
#include "engine/core/TypeSlot.h"

namespace engine {

class Component;

// What the engine knows of a component's C++ type: its readable name, how to make a fresh one
// (for template copies) and its named operations (built on first use).
struct ComponentType {
  enum class Cast : uint8_t { kUnknown, kYes, kNo };

  std::string name;
  Component* (*create)() = nullptr;
  mutable bool operationsBuilt = false;
  mutable OperationTable operations;
  // Whether components of this exact type convert to the type in each type slot (TypeSlotOf),
  // learnt from dynamic_cast on first ask: lookups by type then skip other components with one
  // read.
  mutable std::vector<Cast> casts;
  // Frame hooks (Component::Hook bits) this type leaves empty: its base hook ran once, so the
  // frame loop stops calling it.
  mutable uint8_t emptyHooks = 0;
};

template <class T>
const ComponentType& ComponentTypeOf() {
  static const ComponentType type{
      TypeNameOf<T>(), []() -> Component* { return new T(); }, false, {}, {}, 0};
  return type;
}

}  // namespace engine
