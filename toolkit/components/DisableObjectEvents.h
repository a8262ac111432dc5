#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PersistentCall.h"

namespace DIvade {

// Fires `objectEvent` whenever the component or its object is deactivated.
class DisableObjectEvents : public engine::Component {
 public:
  std::vector<engine::PersistentCall> objectEvent;

  void Fields(engine::FieldVisitor& v) override { v("objectEvent", objectEvent); }

 protected:
  void OnDisable() override { engine::InvokeAll(*this, objectEvent); }
};

}  // namespace DIvade
