#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "toolkit/components/BZone.h"

namespace DIvade {

// A zone made of the objects in `childs` (set in the scene). Its reset has nothing to undo.
class BodyZone : public BZone {
 public:
  std::vector<engine::Ref<engine::GameObject>> childs;

  void ResetZoneState() override {}

  void Fields(engine::FieldVisitor& v) override { v("childs", childs); }
};

}  // namespace DIvade
