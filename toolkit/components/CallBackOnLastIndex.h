#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PersistentCall.h"

namespace DIvade {

// Fires `objectEvent` once each time its object becomes the last child of its parent (checked
// every frame); not again while it stays last. A root object is never last.
class CallBackOnLastIndex : public engine::Component {
 public:
  std::vector<engine::PersistentCall> objectEvent;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Update() override;

 private:
  bool isUpdated = false;
};

}  // namespace DIvade
