// The call stack as text in the browser build: the page's own stack trace (Emscripten's), whose
// WebAssembly frames carry the functions' names; the script's own frames are left out.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace engine {

std::string Log::CallStack(int skipFrames) {
  const int flags = EM_LOG_C_STACK | EM_LOG_DEMANGLE | EM_LOG_NO_PATHS;
  const int size = emscripten_get_callstack(flags, nullptr, 0);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  emscripten_get_callstack(flags, text.data(), size);
  std::istringstream lines(text);
  std::string line;
  std::string out;
  int skip = 1 + std::max(skipFrames, 0);  // this function
  while (std::getline(lines, line)) {
    const size_t at = line.find("at ");
    if (at == std::string::npos || line.find(".wasm") == std::string::npos) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    std::string frame = line.substr(at + 3);
    if (const size_t place = frame.find(" ("); place != std::string::npos) frame.resize(place);
    out += "  at " + frame + '\n';
  }
  return out;
}

}  // namespace engine
