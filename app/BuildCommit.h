#pragma once

// The commit the program was built from: 12 hex digits, or "unknown" when the sources were not
// a git checkout (the build's KB_COMMIT setting names it then).
const char* BuildCommit();
