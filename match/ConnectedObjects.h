#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// Links a list of transforms to this object, for the scene's own wiring.
class ConnectedObjects : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> objs;

  void Fields(engine::FieldVisitor& v) override;
};
