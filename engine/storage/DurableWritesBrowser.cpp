#include <emscripten/emscripten.h>

#include "engine/storage/DurableWrites.h"

// One copy at a time; a write during a copy asks for one more after it, so the last write is
// always stored. (Module.kbSync* belong to this file alone.)
// clang-format off
EM_JS(void, kb_sync_storage, (), {
  if (typeof FS === 'undefined' || !FS.syncfs) return;
  if (Module.kbSyncing) { Module.kbSyncAgain = true; return; }
  Module.kbSyncing = true;
  var copy = function() {
    FS.syncfs(false, function(error) {
      if (error) err('cannot store the preferences in the browser: ' + error);
      if (Module.kbSyncAgain) { Module.kbSyncAgain = false; copy(); return; }
      Module.kbSyncing = false;
    });
  };
  copy();
});
// clang-format on

namespace engine {

void MakeWritesDurable() {
  kb_sync_storage();
}

}  // namespace engine
