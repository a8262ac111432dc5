#pragma once

#include "engine/core/Component.h"

namespace DIvade {

// Runs one routine for code that is not a scene component; its object survives scene loads and
// is destroyed once the routine has ended.
class RoutineRunnerInstance : public engine::Component {
 public:
  engine::RoutineHandle ProcessWork(engine::Routine routine);
  engine::Routine DestroyWhenComplete(engine::Routine routine);

 protected:
  void Awake() override;
};

}  // namespace DIvade
