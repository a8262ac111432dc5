/*
 * Takes a snapshot of a transform's placement and compares it part by part with another's,
 * stopping at the first difference. The scale is the local one, so rescaling a parent does not by
 * itself change that part.
 */
#include "toolkit/components/EulerWorldInfo.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "toolkit/components/RecordEquality.h"

namespace DIvade {

EulerWorldInfo::EulerWorldInfo(const engine::Transform& target)
    : position(target.position()), rotation(target.eulerAngles()), scaling(target.localScale()) {}

bool EulerWorldInfo::equallTo(const engine::Transform& obj) const {
  return RecordEquality::Same(obj.position(), position) &&
         RecordEquality::Same(obj.eulerAngles(), rotation) &&
         RecordEquality::Same(obj.localScale(), scaling);
}

void EulerWorldInfo::Fields(engine::FieldVisitor& v) {
  v("position", position);
  v("rotation", rotation);
  v("scaling", scaling);
}

}  // namespace DIvade
