/*
 * Builds the error for using a null link, telling a destroyed target from one never set.
 */
#include "engine/core/Ref.h"

namespace engine {

void ThrowNullReference(const std::string& typeName, bool wasSet) {
  if (wasSet)
    throw NullReferenceError("the " + typeName +
                             " this link points at has been destroyed, but it is still used");
  throw NullReferenceError("a link to a " + typeName + " was used but never set");
}

}  // namespace engine
