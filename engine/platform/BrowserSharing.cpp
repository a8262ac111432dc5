#include "engine/platform/BrowserSharing.h"

#include <emscripten/emscripten.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SystemSharing.h"

// 1 for the share sheet, 2 for the clipboard alone, 0 for neither. The clipboard's answer comes
// later (it may be refused); a refusal is written to the console.
// clang-format off
EM_JS(int, kb_share_text, (const char* subject, const char* text), {
  if (typeof navigator === 'undefined') return 0;
  var title = UTF8ToString(subject);
  var body = UTF8ToString(text);
  var copied = false;
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(body).catch(function(e) { err('share: clipboard refused: ' + e); });
    copied = true;
  }
  if (typeof navigator.share === 'function') {
    navigator.share({ title: title, text: body }).catch(function() {});
    return 1;
  }
  return copied ? 2 : 0;
});
// clang-format on

namespace engine {

bool BrowserSharing::ShareText(std::string_view subject, std::string_view text) {
  const int how = kb_share_text(std::string(subject).c_str(), std::string(text).c_str());
  if (how == 0) {
    Log::Warning("share: this browser has neither a share sheet nor a clipboard for the page");
    return false;
  }
  Log::Info(how == 1 ? "share: the browser's share sheet is open" : "share: the text was copied");
  return true;
}

std::unique_ptr<Sharing> MakeSystemSharing() {
  return std::make_unique<BrowserSharing>();
}

}  // namespace engine
