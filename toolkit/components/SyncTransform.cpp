/*
 * Looks the target up afresh on each update and leaves before writing anything when it is gone or
 * None is set; the three flags are then tested independently.
 */
#include "toolkit/components/SyncTransform.h"

namespace DIvade {

void SyncTransform::Update() {
  const engine::Transform* t = target.Get();
  if (!t || HasFlag(syncValues, SyncValue::None)) return;
  if (HasFlag(syncValues, SyncValue::Position)) transform().SetPosition(t->position());
  if (HasFlag(syncValues, SyncValue::Rotation)) transform().SetRotation(t->rotation());
  if (HasFlag(syncValues, SyncValue::Scaling)) transform().SetLocalScale(t->localScale());
}

void SyncTransform::Fields(engine::FieldVisitor& v) {
  v("target", target);
  v("syncValues", syncValues);
}

}  // namespace DIvade
