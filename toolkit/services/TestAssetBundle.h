#pragma once

#include "engine/core/Component.h"
#include "engine/core/OperationTable.h"

namespace DIvade {

// A component to place in a scene while trying bundles out by hand; it does nothing itself.
// Its operation can be bound to a button by the name "loadAssetBundle".
class TestAssetBundle final : public engine::Component {
 public:
  void loadAssetBundle() {}

  void Operations(engine::OperationTable& ops) override {
    ops.Add("loadAssetBundle", &TestAssetBundle::loadAssetBundle);
  }

 protected:
  void Start() override {}
};

}  // namespace DIvade
