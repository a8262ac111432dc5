#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// A two-faced switch's wiring: Swap shows `show` and hides `hide` (bound to a face's click).
class SwapFaces : public engine::Component {
 public:
  engine::Ref<engine::GameObject> show;
  engine::Ref<engine::GameObject> hide;

  void Swap();

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;
};
