/*
 * Moves an object along with a target at a fixed offset.
 */
#include "toolkit/components/SyncOffset.h"

#include "toolkit/components/ExtensionMethods.h"

namespace DIvade {

void SyncOffset::OnEnable() {
  // Measured again at each enabling; without a target the earlier offset stays in use.
  if (const engine::Transform* t = target.Get()) mOffset = transform().position() - t->position();
}

void SyncOffset::Update() {
  if (engine::Transform* t = target.Get())
    transform().SetPosition(GetOffsetPosition(transform(), *t, mOffset, direction));
}

void SyncOffset::Fields(engine::FieldVisitor& v) {
  v("target", target);
  v("mOffset", mOffset);
  v("direction", direction);
}

}  // namespace DIvade
