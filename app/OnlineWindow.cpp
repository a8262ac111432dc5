#include "app/OnlineWindow.h"

#include <SDL2/SDL_clipboard.h>
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_timer.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <optional>
#include <utility>

#include "app/MenuLobby.h"
#include "app/OnlineSession.h"
#include "engine/backend/sdl/SdlInputEvents.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlClipboard.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiSystem.h"
#include "online/RoomCode.h"
#include "online/WebSocketTransport.h"
#include "scenes/NoticeBanner.h"

namespace {

constexpr const char* kDefaultRelay = "127.0.0.1:7777";

int64_t Millis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::optional<std::string> ClipboardText() {
  if (!SDL_HasClipboardText()) return std::nullopt;
  char* text = SDL_GetClipboardText();
  if (!text) return std::nullopt;
  std::string copy(text);
  SDL_free(text);
  return copy;
}

// While the match is held up: the window's title and a notice say why. The notice takes no
// presses and changes nothing the match reads, so this side alone may show it; the field is drawn
// again as it stands, with no frame of the match run.
void ShowWaiting(engine::SdlWindow& window, engine::Engine& match, const std::string& waiting) {
  window.SetTitle("Knucklebout \u2014 " + waiting);
  NoticeBanner::Show(match, waiting, 1.0f);
  window.Draw(match);
  if (auto* render = match.GetSystem<engine::RenderSystem>()) render->Draw(match);
  if (auto* ui = match.GetSystem<engine::UiSystem>()) ui->Draw(match);
  window.EndFrame(match);
}

// The side this player plays, in the window's title (which it gives), the log and a notice.
std::string AnnounceSide(engine::SdlWindow& window, engine::Engine& match,
                         const std::string& side) {
  std::string title = "Knucklebout \u2014 online, you play the " + side;
  engine::Log::Info("online: playing the " + side);
  window.SetTitle(title);
  NoticeBanner::Show(match, "Online: you play the " + side + ".", 4.0f);
  return title;
}

// Leaves the room if the match did not end it, says why it ended and where its replay is, and
// gives the window back its own title and no handler of the match's; gives the reason.
std::string EndSession(OnlineSession& session, engine::SdlWindow& window) {
  if (session.stage() != OnlineSession::Stage::Ended) session.Leave();
  std::string reason = session.endReason();
  std::fprintf(stderr, "knucklebout: %s\n", reason.c_str());
  if (session.replay())
    std::fprintf(stderr, "knucklebout: replay kept in %s\n", session.replay()->string().c_str());
  window.SetEventHandler({});
  window.SetTitle("Knucklebout");
  return reason;
}

}  // namespace

struct OnlineWindow::Impl {
  CommandLine options;
  GameSetupOptions setup;
  // Outlives every connection made on it.
  boost::asio::io_context io;
  std::optional<engine::SdlWindow::Handover> kept;
  engine::SdlWindow* matchWindow = nullptr;
  std::unique_ptr<OnlineSession> session;
};

OnlineWindow::OnlineWindow(const CommandLine& options, GameSetupOptions setup)
    : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  impl_->setup = std::move(setup);
}

OnlineWindow::~OnlineWindow() = default;

engine::SdlWindow& OnlineWindow::OpenWindow(engine::Engine& engine) {
  if (!impl_->kept) return engine.AddSystem<engine::SdlWindow>();
  auto& window = engine.AddSystem<engine::SdlWindow>(std::move(*impl_->kept));
  impl_->kept.reset();
  return window;
}

void OnlineWindow::InstallLobby(engine::Engine& menu, engine::SdlWindow& window, bool askNow) {
  Impl& impl = *impl_;
  MenuLobby::Options lobby;
  // The relay setting, unless the command line names one for this run.
  lobby.relay = impl.options.connect.empty()
                    ? engine::Prefs::GetString(menu, "relay", kDefaultRelay)
                    : impl.options.connect;
  if (const engine::Result<> address = CommandLine::CheckAddress(lobby.relay); !address)
    lobby.relayProblem = "The relay setting " + address.error() + " (see the README).";
  lobby.session.connect = [&io = impl.io, address = lobby.relay] {
    return std::make_unique<WebSocketTransport>(io, address);
  };
  lobby.session.setup = impl.setup;
  lobby.session.replayFolder = impl.setup.dataFolder;
  lobby.session.openWindow = [this](engine::Engine& engine) {
    engine::SdlWindow& window = OpenWindow(engine);
    // The other player's device plays on: so does this one while its window is away.
    window.SetPausesWhenAway(false);
    impl_->matchWindow = &window;
    return &window;
  };
  lobby.inRoom = [&window](bool inRoom) { window.SetPausesWhenAway(!inRoom); };
  lobby.now = Millis;
  lobby.paste = ClipboardText;
  lobby.copy = [](const std::string& text) { return engine::SdlClipboard().SetText(text); };
  lobby.seed = impl.options.seed.value_or(
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  MenuLobby& added = menu.AddSystem<MenuLobby>(menu, std::move(lobby));
  if (!askNow) return;
  if (!impl.options.host.empty()) added.Host(impl.options.host);
  if (const auto code = RoomCode::Normalize(impl.options.join); code) added.Join(*code);
}

bool OnlineWindow::TakeMatch(engine::Engine& menu, engine::SdlWindow& window) {
  auto* lobby = menu.GetSystem<MenuLobby>();
  if (!lobby || !lobby->matchReady()) return false;
  impl_->session = lobby->TakeSession();
  impl_->kept = window.HandOver();
  return true;
}

OnlineWindow::Played OnlineWindow::Play() {
  Impl& impl = *impl_;
  Played played;
  OnlineSession& session = *impl.session;
  impl.matchWindow = nullptr;
  session.HoldBegin(false);
  session.Tick(Millis(), {});
  if (session.stage() != OnlineSession::Stage::Playing || !impl.matchWindow) {
    // The other player gone before the start, or a match that could not be made.
    if (session.stage() != OnlineSession::Stage::Ended) session.Leave();
    played.reason = session.endReason();
    impl.session.reset();
    return played;
  }
  engine::SdlWindow& window = *impl.matchWindow;

  // The match: this player's input comes from the window, the engine sees only the merged one.
  engine::Engine& match = *session.engine();
  engine::Input capture;
  std::vector<engine::InputEvent> local;
  capture.SetEventTap([&local](const engine::InputEvent& e) { local.push_back(e); });
  engine::SdlInputEvents sdlInput(capture, match.screen());
  sdlInput.SetWindowToScreen([w = &window](engine::Vec2 p) { return w->WindowToReference(p); });
  sdlInput.OpenGamepads();
  bool leave = false;
  window.SetEventHandler([&sdlInput, &leave](const SDL_Event& event) {
    // Esc leaves the match, as it does on one screen; the other player is told.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) leave = true;
    sdlInput.Feed(event);
  });
  const std::string title = AnnounceSide(window, match, session.side());

  std::string shownWaiting;  // the waiting line on screen, "" when none
  while (!match.quitRequested() && !leave && session.stage() == OnlineSession::Stage::Playing) {
    const int64_t before = match.time().frameCount;
    session.Tick(Millis(), std::exchange(local, {}));
    capture.BeginFrame(match);  // what was captured is passed on, not kept
    const std::string waiting = session.waitingLine(Millis());
    if (match.time().frameCount == before) {
      // Held up: no frame runs, but the window still answers and says why.
      window.BeginFrame(match);
      if (!waiting.empty() && waiting != shownWaiting) {
        ShowWaiting(window, match, waiting);
        shownWaiting = waiting;
      }
      SDL_Delay(2);
    } else if (!shownWaiting.empty()) {
      window.SetTitle(title);
      shownWaiting.clear();
    }
  }
  played.quit = match.quitRequested();
  played.reason = EndSession(session, window);
  // The window outlives the match's engine, for the menu that comes next.
  impl.kept = window.HandOver();
  impl.matchWindow = nullptr;
  impl.session.reset();
  return played;
}
