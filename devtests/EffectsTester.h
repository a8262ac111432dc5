#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// For trying out an effect: each SpawnTestEffect makes one copy of testEffect at the top level
// of the scene, where the template is placed.
class EffectsTester : public engine::Component {
 public:
  engine::Ref<engine::GameObject> testEffect;

  // Nothing (and nothing said) when testEffect is not set.
  void SpawnTestEffect();

  void Fields(engine::FieldVisitor& v) override { v("testEffect", testEffect); }
  void Operations(engine::OperationTable& ops) override;
};
