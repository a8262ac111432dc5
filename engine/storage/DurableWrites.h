#pragma once

namespace engine {

// Makes the files written so far last beyond the program. On the desktop they already do once
// written and flushed, so this does nothing; in the browser the file system lives in memory and
// this starts a copy of its stored folders to the page's storage (IndexedDB), which ends in the
// background. Called after every atomic write.
void MakeWritesDurable();

}  // namespace engine
