/*
 * Hands the linked transforms to the field visitor under one name.
 */
#include "match/ConnectedObjects.h"

void ConnectedObjects::Fields(engine::FieldVisitor& v) {
  v("objs", objs);
}
