#include "toolkit/components/CallBackOnLastIndex.h"

#include "engine/core/Transform.h"

namespace DIvade {

void CallBackOnLastIndex::Update() {
  const engine::Transform* parent = transform().parent();
  if (parent && transform().GetSiblingIndex() + 1 == parent->childCount()) {
    if (!isUpdated) engine::InvokeAll(*this, objectEvent);
    isUpdated = true;
  } else {
    isUpdated = false;
  }
}

void CallBackOnLastIndex::Fields(engine::FieldVisitor& v) {
  v("objectEvent", objectEvent);
  v("isUpdated", isUpdated);
}

}  // namespace DIvade
