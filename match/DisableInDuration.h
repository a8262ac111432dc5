#pragma once

#include "engine/core/Component.h"

// Hides its object `onDuration` seconds (scaled) after each time it becomes active, counted down
// frame by frame.
class DisableInDuration : public engine::Component {
 public:
  float onDuration = 5;  // seconds

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override { timer = onDuration; }
  void Update() override;

 private:
  float timer = 0;  // seconds left
};
