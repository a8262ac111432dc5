/*
 * Maps type names to factory functions in a table that belongs to the current engine, so each call
 * needs a running one. Create looks a name up and hands the caller a newly made instance.
 */
#include "engine/anim/StateBehaviourRegistry.h"

#include <map>

#include "engine/core/Engine.h"

namespace engine {

namespace {

struct BehaviourFactories {
  // std::less<> allows lookup by string_view without building a std::string.
  std::map<std::string, StateBehaviourRegistry::Factory, std::less<>> byName;
};

// The running engine's: a behaviour registered in one engine is unknown to another.
std::map<std::string, StateBehaviourRegistry::Factory, std::less<>>& Factories() {
  return Engine::Current().Local<BehaviourFactories>().byName;
}

}  // namespace

void StateBehaviourRegistry::Add(std::string name, Factory factory) {
  Factories()[std::move(name)] = factory;
}

void StateBehaviourRegistry::Remove(std::string_view name) {
  auto& factories = Factories();
  if (auto it = factories.find(name); it != factories.end()) factories.erase(it);
}

bool StateBehaviourRegistry::Has(std::string_view name) {
  return Factories().find(name) != Factories().end();
}

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::Create(std::string_view name) {
  auto& factories = Factories();
  auto it = factories.find(name);
  // A name stored with a null factory gives null here too.
  return it != factories.end() && it->second ? it->second() : nullptr;
}

}  // namespace engine
