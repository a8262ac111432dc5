/*
 * Links the program to the page around it in the browser build. Status flows out: a system gathers
 * the shown screen, the pause and the recorder's state after each frame and at each focus change,
 * and hands them to a JavaScript function. The recording button flows in, through an exported C
 * function that calls the stored toggle. Saved files go out as a name and their bytes.
 */
#include <emscripten/emscripten.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "app/Page.h"
#include "app/ReplayRecorder.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"

// clang-format off
EM_JS(void, kb_page_status, (double frame, const char* screen, int paused, int canRecord,
                             int recording), {
  Module.kbStatus = { frame: frame, screen: UTF8ToString(screen), paused: paused !== 0,
                      canRecord: canRecord !== 0, recording: recording !== 0 };
  if (typeof Module.kbOnStatus === "function") Module.kbOnStatus(Module.kbStatus);
});

// Returns 0 when the page has set no kbDownload, which Offer turns into a warning. slice copies
// the bytes out of the program's memory, so the page may keep them after Offer's vector is gone.
EM_JS(int, kb_page_offer, (const char* name, const unsigned char* bytes, int length), {
  if (typeof Module.kbDownload !== 'function') return 0;
  Module.kbDownload(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
  return 1;
});
// clang-format on

namespace {

// Process-wide: one page, one program; set while the window runs.
std::function<void()> toggleRecording;

}  // namespace

// The page's recording button (Module.kbToggleRecording, see app/web/prelude.js).
extern "C" EMSCRIPTEN_KEEPALIVE void kb_toggle_recording() {
  if (toggleRecording) toggleRecording();
}

namespace {

// Publishes after every frame (last among the systems, so the frame is whole).
class PageStatus final : public engine::EngineSystem {
 public:
  PageStatus(engine::Engine& engine, engine::SdlWindow& window) : engine_(engine), window_(window) {
    // The handler captures this, so the destructor has to remove it, and the window has to outlive
    // this system. Publishing once right here gives the page a status before the first frame ends.
    window_.focusChanged.Add(this, [this](bool) { Publish(); });
    Publish();
  }
  ~PageStatus() override { window_.focusChanged.Remove(this); }

  void EndFrame(engine::Engine&) override { Publish(); }

 private:
  void Publish() {
    const std::string screen = Page::ShownScreen(engine_);
    const auto* recorder = engine_.GetSystem<ReplayRecorder>();
    kb_page_status(static_cast<double>(engine_.time().frameCount), screen.c_str(),
                   window_.paused() ? 1 : 0, toggleRecording ? 1 : 0,
                   recorder && recorder->recording() ? 1 : 0);
  }

  engine::Engine& engine_;
  engine::SdlWindow& window_;
};

}  // namespace

void Page::Install(engine::Engine& engine, engine::SdlWindow& window,
                   std::function<void()> toggle) {
  // Stored before the system is added: PageStatus publishes from its constructor and reads
  // canRecord from this variable.
  toggleRecording = std::move(toggle);
  engine.AddSystem<PageStatus>(engine, window);
}

void Page::Offer(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  // A file that could not be opened leaves the stream failed but not at its end, and stops here
  // instead of being offered as an empty download.
  if (!in.good() && !in.eof()) {
    engine::Log::Warning("cannot offer " + file.string() + " for download: it cannot be read");
    return;
  }
  if (!kb_page_offer(file.filename().c_str(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<int>(bytes.size())))
    engine::Log::Warning("the page takes no downloads: " + file.string() + " stays in its storage");
}
