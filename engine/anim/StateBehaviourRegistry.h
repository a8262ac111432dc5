#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/StateBehaviour.h"

namespace engine {

class Engine;

// The state behaviour types controllers may name, registered by the game at start-up:
//
//   StateBehaviourRegistry::Register<SwapState>(engine, "SwapState");
//
// Per engine; its thread only. Registering a name again replaces its factory.
class StateBehaviourRegistry {
 public:
  using Factory = std::unique_ptr<StateBehaviour> (*)();

  template <class T>
  static void Register(Engine& engine, std::string name) {
    Add(engine, std::move(name),
        []() -> std::unique_ptr<StateBehaviour> { return std::make_unique<T>(); });
  }
  static void Add(Engine& engine, std::string name, Factory factory);
  static void Remove(Engine& engine, std::string_view name);
  static bool Has(Engine& engine, std::string_view name);
  // A new behaviour of the named type, or null when none is registered under that name.
  static std::unique_ptr<StateBehaviour> Create(Engine& engine, std::string_view name);
};

}  // namespace engine
