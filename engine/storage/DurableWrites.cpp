/*
 * Supplies the MakeWritesDurable that has nothing left to do.
 */
#include "engine/storage/DurableWrites.h"

namespace engine {

void MakeWritesDurable() {}

}  // namespace engine
