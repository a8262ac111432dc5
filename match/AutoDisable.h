#pragma once

#include "engine/core/Component.h"

// Hides its object `time` seconds (scaled) after each time it becomes active.
class AutoDisable : public engine::Component {
 public:
  float time = 2;  // seconds

  void autoDisable();

  void Fields(engine::FieldVisitor& v) override { v("time", time); }
  void Operations(engine::OperationTable& ops) override;

 protected:
  void OnEnable() override;
  // A count belongs to one showing: a call still pending from an earlier one would hide the
  // object early after it is shown again.
  void OnDisable() override;
};
