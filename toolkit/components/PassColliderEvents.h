#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics3d/TriggerReceiver.h"

namespace DIvade {

// Forwards the 3D trigger contacts that begin on its object to listener objects: the first
// IPassTriggerEvent component of each listener, in list order. Listeners without one (or gone)
// are skipped.
class PassColliderEvents : public engine::Component, public engine::TriggerReceiver {
 public:
  std::vector<engine::Ref<engine::GameObject>> eventListeners;

  void OnTriggerEnter(engine::Collider& other) override;

  void Fields(engine::FieldVisitor& v) override { v("eventListeners", eventListeners); }
};

}  // namespace DIvade
