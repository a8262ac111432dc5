/*
 * Captures a transform's world position and Euler angles, and later tells whether a transform
 * matches both. The angles are compared only when the positions agree.
 */
#include "toolkit/components/EulerInfo.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "toolkit/components/RecordEquality.h"

namespace DIvade {

EulerInfo::EulerInfo(const engine::Transform& target)
    : position(target.position()), rotation(target.eulerAngles()) {}

bool EulerInfo::equallTo(const engine::Transform& obj) const {
  return RecordEquality::Same(obj.position(), position) &&
         RecordEquality::Same(obj.eulerAngles(), rotation);
}

void EulerInfo::Fields(engine::FieldVisitor& v) {
  v("position", position);
  v("rotation", rotation);
}

}  // namespace DIvade
