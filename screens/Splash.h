#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// Each tap on its area drops a copy of `image` at the pointer with a random whole-degree turn.
// The copies are not kept or counted here.
class Splash : public engine::Component {
 public:
  engine::Ref<engine::GameObject> image;  // template picture

  // Bound in the scene to a tap on the splash area.
  void clicked();

  void Fields(engine::FieldVisitor& v) override { v("image", image); }
  void Operations(engine::OperationTable& ops) override;
};
