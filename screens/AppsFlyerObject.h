#pragma once

#include "engine/core/Component.h"

// Starts install attribution when its scene starts: the attribution service is initialised with
// the developer key from the platform configuration and the game's application id, then
// started. Without a key nothing starts, and the log says so once a run.
class AppsFlyerObject final : public engine::Component {
 protected:
  void Start() override;
};
