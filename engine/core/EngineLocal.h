#pragma once

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"

namespace engine {

// State a class keeps for the whole run (its remembered instance, a cached answer), held by the
// engine rather than in a process-wide static, so two engines never share it. `T` is a small
// struct of the class's own, which names the slot:
//
//   struct BridgeState { Ref<NativeBridge> instance; };
//   EngineLocal<BridgeState>::Of(engine).instance = this;
template <class T>
class EngineLocal final : public EngineSystem {
 public:
  // The engine's value, made (value-initialised) on first use.
  static T& Of(Engine& engine) {
    if (auto* slot = engine.GetSystem<EngineLocal<T>>()) return slot->value;
    return engine.AddSystem<EngineLocal<T>>().value;
  }

  // The engine's value if one was made; never makes one (for teardown paths such as OnDestroy).
  static T* Find(const Engine& engine) {
    auto* slot = engine.GetSystem<EngineLocal<T>>();
    return slot ? &slot->value : nullptr;
  }

  T value{};
};

}  // namespace engine
