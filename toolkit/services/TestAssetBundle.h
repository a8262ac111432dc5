#pragma once

#include "engine/core/Component.h"

namespace DIvade {

// A component to place in a scene while trying bundles out by hand; it does nothing itself.
class TestAssetBundle final : public engine::Component {
 public:
  void loadAssetBundle() {}

 protected:
  void Start() override {}
};

}  // namespace DIvade
