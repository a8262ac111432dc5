#pragma once

#include "engine/core/Component.h"

// For trying out the handling of uncaught errors: CrashForMe (bind it to a button) raises an
// error and lets it go, so the frame loop logs it at exception level and the game carries on.
class ThrowMeAnException : public engine::Component {
 public:
  [[noreturn]] void CrashForMe();

  void Operations(engine::OperationTable& ops) override;
};
