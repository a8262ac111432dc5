#include "toolkit/components/ScriptedChild.h"

#include "engine/core/Transform.h"

namespace DIvade {

namespace {

// Per axis: `followed` where `mask` is not 0, else `kept`.
engine::Vec3 Pick(engine::Vec3 mask, engine::Vec3 followed, engine::Vec3 kept) {
  return {mask.x != 0 ? followed.x : kept.x, mask.y != 0 ? followed.y : kept.y,
          mask.z != 0 ? followed.z : kept.z};
}

}  // namespace

void ScriptedChild::Update() {
  engine::GameObject* p = parent.Get();
  if (!p) return;
  const engine::Transform& from = p->transform();
  engine::Transform& self = transform();
  if (!isValueInit) {
    // A parent scaled to 0 on an axis has no frame to take the offset in (its matrix has no
    // inverse): the object stays where it is until the parent has one.
    const engine::Vec3 scale = from.lossyScale();
    if (scale.x == 0 || scale.y == 0 || scale.z == 0) return;
    isValueInit = true;
    startParentRotationQ = from.rotation();
    // Kept in the parent's own frame: taken in world space it would be carried by the parent's
    // whole offset and jump on the first frame wherever the parent does not sit at the origin.
    startChildPosition = engine::Mat4::TRS(from.position(), startParentRotationQ, from.lossyScale())
                             .Inverse()
                             .MultiplyPoint3x4(self.position());
    startChildRotationQ = self.rotation();
  }
  const engine::Vec3 position = Pick(syncPosition, from.position(), cPosition);
  const engine::Quat rotation =
      engine::Quat::Euler(Pick(syncRotation, from.eulerAngles(), cRotation));
  parentMatrix = engine::Mat4::TRS(position, rotation, from.lossyScale());
  self.SetPosition(parentMatrix.MultiplyPoint3x4(startChildPosition));
  self.SetRotation(rotation * startParentRotationQ.Inverse() * startChildRotationQ);
}

void ScriptedChild::storeCurrentValue() {
  engine::GameObject* p = parent.Get();
  if (!p) return;
  cPosition = p->transform().position();
  cRotation = p->transform().eulerAngles();
}

void ScriptedChild::Fields(engine::FieldVisitor& v) {
  v("syncInEditor", syncInEditor);
  v("isValueInit", isValueInit);
  v("parent", parent);
  v("syncPosition", syncPosition);
  v("syncRotation", syncRotation);
  v("cPosition", cPosition);
  v("cRotation", cRotation);
  v("startParentRotationQ", startParentRotationQ);
  v("startChildPosition", startChildPosition);
  v("startChildRotationQ", startChildRotationQ);
}

}  // namespace DIvade
