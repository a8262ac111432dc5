#include "toolkit/components/SyncRotationPosition.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace DIvade {

void SyncRotationPosition::LateUpdate() {
  const engine::Vec3 angles = transform().eulerAngles();  // degrees, 0..360
  float angle = 0;
  if (rDirection.x == 1)
    angle = angles.x;
  else if (rDirection.y == 1)
    angle = angles.y;
  else if (rDirection.z == 1)
    angle = angles.z;
  // An unset rValue would send the object to NaN: it then stays where the direction puts it.
  const float k = rValue != 0 ? pValue / rValue * angle : 0.0f;
  const engine::Vec3 position = transform().position();
  const engine::Vec3 goal = position + engine::Vec3{k, k, k} + pDirection;
  transform().SetPosition(engine::Vec3::Lerp(position, goal, engine().time().deltaTime));
}

void SyncRotationPosition::Fields(engine::FieldVisitor& v) {
  v("rValue", rValue);
  v("pValue", pValue);
  v("rDirection", rDirection);
  v("pDirection", pDirection);
}

}  // namespace DIvade
