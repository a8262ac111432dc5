#pragma once

#include "engine/core/Component.h"

// Keeps one advertising holder alive across scene loads and makes sure the advertising package
// is initialised. The first manager survives; a later one (a reloaded menu's) removes its own
// object. Either way the package is initialised if it is not yet.
class AdsManager final : public engine::Component {
 public:
  // The surviving manager of the current engine, or nullptr.
  static AdsManager* Instance();

 protected:
  void Awake() override;
};
