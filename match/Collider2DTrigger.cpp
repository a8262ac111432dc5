/*
 * Start walks the layer table once and switches off each pair whose mask bit is clear; it switches
 * no pair back on.
 */
#include "match/Collider2DTrigger.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/Physics2D.h"

void Collider2DTrigger::Start() {
  engine::Physics2D* physics = engine().GetSystem<engine::Physics2D>();
  if (!physics) return;
  const int layer = gameObject().layer();
  // Unsigned for the bit tests: a mask of 5 spares layers 0 and 2.
  const auto mask = static_cast<uint32_t>(triggerMask);
  for (int other = 0; other < engine::Physics2D::kLayerCount; ++other)
    if ((mask & (1u << other)) == 0) physics->IgnoreLayerCollision(layer, other, true);
}

void Collider2DTrigger::Fields(engine::FieldVisitor& v) {
  v("triggerMask", triggerMask);
}
