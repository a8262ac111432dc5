#pragma once

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// A template object registered in code (Resources::RegisterTemplate) and built once: its master
// lives, inactive, in the persistent scene; copies are made with Engine::Instantiate:
//
//   auto effect = Resources::LoadTemplate("HitEffect");
//   GameObject& copy = engine.Instantiate(*effect->master());
//
// The master is a child of a hidden holder, so its own active flag stays on and copies start
// active. master() is nullptr once the master is gone (its engine ended, or the template was
// unloaded).
class ObjectTemplate final : public Asset {
 public:
  explicit ObjectTemplate(GameObject& master) : master_(master) {}
  GameObject* master() const { return master_.Get(); }

 private:
  Ref<GameObject> master_;
};

}  // namespace engine
