#include "app/BuildCommit.h"

#include "BuildCommitValue.h"  // generated at every build, in the build tree

const char* BuildCommit() {
  return KB_BUILD_COMMIT;
}
