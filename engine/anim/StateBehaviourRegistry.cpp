/*
 * Maps behaviour names to factory functions, one table per engine, so that controller data can
 * name a type and get a new instance of it.
 */
#include "engine/anim/StateBehaviourRegistry.h"

#include <map>

#include "engine/core/Engine.h"

namespace engine {

namespace {

struct BehaviourFactories {
  // The transparent std::less<> lets find take a string_view without building a std::string.
  std::map<std::string, StateBehaviourRegistry::Factory, std::less<>> byName;
};

// A behaviour registered in one engine is unknown to another.
std::map<std::string, StateBehaviourRegistry::Factory, std::less<>>& Factories(Engine& engine) {
  return engine.PerEngine<BehaviourFactories>().byName;
}

}  // namespace

void StateBehaviourRegistry::Add(Engine& engine, std::string name, Factory factory) {
  Factories(engine)[std::move(name)] = factory;
}

void StateBehaviourRegistry::Remove(Engine& engine, std::string_view name) {
  auto& factories = Factories(engine);
  // Erases through the iterator found with the string_view; an unknown name changes nothing.
  if (auto it = factories.find(name); it != factories.end()) factories.erase(it);
}

bool StateBehaviourRegistry::Has(Engine& engine, std::string_view name) {
  return Factories(engine).find(name) != Factories(engine).end();
}

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::Create(Engine& engine,
                                                               std::string_view name) {
  auto& factories = Factories(engine);
  auto it = factories.find(name);
  // A name added with a null factory also yields null here, although Has reports it as present.
  return it != factories.end() && it->second ? it->second() : nullptr;
}

}  // namespace engine
