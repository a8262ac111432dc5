/*
 * Copies text to the system clipboard through SDL, turning each failure into a logged warning and
 * a false result.
 */
#include "engine/platform/SdlClipboard.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

bool SdlClipboard::VideoAvailable() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool SdlClipboard::SetText(std::string_view text) {
  if (!VideoAvailable()) {
    Log::Warning("clipboard: could not copy the text: no video subsystem (headless run)");
    return false;
  }
  // A string_view need not end in a zero byte, which SDL's C string must, hence the copy.
  if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
    Log::Warning(std::string("clipboard: could not copy the text: ") + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
