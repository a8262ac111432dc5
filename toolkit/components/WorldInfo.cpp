/*
 * Takes a snapshot of a transform and compares a transform with it later. Scale is local while
 * position and rotation are world values, so the constructor and equallTo must keep reading the
 * same three properties.
 */
#include "toolkit/components/WorldInfo.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "toolkit/components/RecordEquality.h"

namespace DIvade {

WorldInfo::WorldInfo(const engine::Transform& target)
    : position(target.position()), rotation(target.rotation()), scaling(target.localScale()) {}

bool WorldInfo::equallTo(const engine::Transform& obj) const {
  return RecordEquality::Same(obj.position(), position) &&
         RecordEquality::Same(obj.rotation(), rotation) &&
         RecordEquality::Same(obj.localScale(), scaling);
}

void WorldInfo::Fields(engine::FieldVisitor& v) {
  v("position", position);
  v("rotation", rotation);
  v("scaling", scaling);
}

}  // namespace DIvade
