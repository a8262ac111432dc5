#pragma once

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// A template object registered in code (Resources::RegisterTemplate) and built once: its master
// lives, inactive, in the persistent scene; copies are made with Engine::Instantiate:
//
//   auto effect = Resources::LoadTemplate(engine, "HitEffect");
//   GameObject& copy = engine.Instantiate(*effect->master(engine));
//
// The master is a child of a hidden holder, so its own active flag stays on and copies start
// active. A master gone with its engine is built again on the next master() call; master() is
// nullptr only when that cannot be done (no builder of that name).
class ObjectTemplate final : public Asset {
 public:
  explicit ObjectTemplate(GameObject& master) : master_(master) {}
  // The master copy in `engine`. A template outlives engines (a catalogue caches it): when its
  // master went with an earlier engine, it is built again by name in this one.
  GameObject* master(Engine& engine) const;
  // The master as built, or null once it is gone; never rebuilds.
  GameObject* masterIfAlive() const { return master_.Get(); }

 private:
  mutable Ref<GameObject> master_;
};

}  // namespace engine
