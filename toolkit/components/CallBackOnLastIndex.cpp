/*
 * Polls the object's place among its siblings; isUpdated latches once the event has fired, and a
 * frame spent elsewhere re-arms it.
 */
#include "toolkit/components/CallBackOnLastIndex.h"

#include "toolkit/components/ExtensionMethods.h"

namespace DIvade {

void CallBackOnLastIndex::Update() {
  if (isLastSibling(transform())) {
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
