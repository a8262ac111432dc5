#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PersistentCall.h"

namespace DIvade {

// A one-argument event whose listeners are either bound in the scene (operations by name, copied
// with the object, handed the value) or added at run time. T is an argument a named operation
// takes: bool, int, float or std::string.
template <class T>
class GameEvents {
 public:
  std::vector<engine::PersistentCall> persistentCalls;
  engine::Event<T> listeners;

  // Scene-bound calls first (a failing one is reported against `owner`), then run-time ones.
  void Invoke(const engine::Component& owner, T value) {
    const engine::OpArg argument(value);
    engine::InvokeAll(owner, persistentCalls, &argument);
    listeners.Raise(value);
  }

  void Fields(engine::FieldVisitor& v, const char* name) { v(name, persistentCalls); }
};

}  // namespace DIvade
