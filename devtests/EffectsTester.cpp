/*
 * Copies a template object into the scene on request, keeping its position and rotation, through
 * an operation registered by name.
 */
#include "devtests/EffectsTester.h"

#include "engine/core/Engine.h"

void EffectsTester::SpawnTestEffect() {
  const engine::GameObject* effect = testEffect.Get();
  if (!effect) return;
  engine().Instantiate(*effect, effect->transform().position(), effect->transform().rotation());
}

void EffectsTester::Operations(engine::OperationTable& ops) {
  ops.Add("SpawnTestEffect", &EffectsTester::SpawnTestEffect);
}
