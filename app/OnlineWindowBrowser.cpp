// Online play in the browser build: the menu's ONLINE panel (or the page's query, ?host= and
// ?join=, which asks the panel for its room at once) talks to the relay through the browser's
// WebSocket; once both players are in, the menu's engine goes and the match is played in the
// same canvas, one step per animation frame, then the menu's picture says why it ended and a tap
// starts the page again. A page may not loop by itself: the menu's loop never returns, so the
// match is taken over from it (SdlWindow::SetAfterQuit) and everything lives on the heap.
#include <SDL2/SDL_events.h>
#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/MenuLobby.h"
#include "app/OnlineSession.h"
#include "app/OnlineWindow.h"
#include "app/Page.h"
#include "app/ReplayRecorder.h"
#include "engine/backend/sdl/SdlInputEvents.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/WindowClock.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/platform/SdlClipboard.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "match/GameMode.h"
#include "online/BrowserWebSocketTransport.h"
#include "online/RoomCode.h"
#include "scenes/BuildList.h"
#include "scenes/NoticeBanner.h"

// clang-format off
// What the page (and its tests) can read of the online match: Module.kbOnline.
EM_JS(void, kb_online_status, (const char* stage, const char* code, const char* side,
                               const char* line, const char* hashes, int delay, double roundTrip,
                               const char* reason), {
  Module.kbOnline = {
    stage: UTF8ToString(stage), code: UTF8ToString(code), side: UTF8ToString(side),
    line: UTF8ToString(line), hashes: JSON.parse(UTF8ToString(hashes)), delay: delay,
    roundTrip: roundTrip, reason: UTF8ToString(reason)
  };
});
// The page again without its online query: the game as it starts on its own.
EM_JS(void, kb_online_leave_page, (), {
  var query = new URLSearchParams(location.search);
  ["host", "join", "relay"].forEach(function (name) { query.delete(name); });
  var rest = query.toString();
  location.replace(location.pathname + (rest ? "?" + rest : ""));
});
// clang-format on

namespace {

int64_t Millis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The menu's picture without its controls, which do nothing here; a page has no Esc to leave
// with (closing the tab leaves), so the key hint goes too.
void QuietMenu(engine::Engine& engine) {
  engine::GameObject* menu = engine.Find("MainMenu");
  if (!menu) return;
  engine::Transform& root = menu->transform();
  for (int i = 0; i < root.childCount(); ++i) {
    engine::GameObject& child = root.GetChild(i)->gameObject();
    const bool control = child.GetComponent<engine::Button>() || child.name.ends_with("Hint") ||
                         child.name == "Sound" || child.name == "Keys";
    if (control) child.SetActive(false);
  }
}

class BrowserOnline {
 public:
  // `window` is where the session says the match's window once made, `kept` the window kept
  // between engines.
  BrowserOnline(std::unique_ptr<OnlineSession> session, engine::SdlWindow** window,
                std::optional<engine::SdlWindow::Handover>* kept, GameSetupOptions setup)
      : setup_(std::move(setup)), session_(std::move(session)), opened_(window), kept_(kept) {}

  // The match held by the session begins (the menu's engine is gone).
  void Begin() {
    session_->HoldBegin(false);
    session_->Tick(Millis(), {});
    window_ = *opened_;
    if (session_->stage() != OnlineSession::Stage::Playing || !window_) return Ended();
    BeginMatch();
  }

  void Step() {
    if (stage_ == Stage::Match) return Match();
    End();
  }

 private:
  enum class Stage { Match, End };

  // The menu's picture in an engine of its own, in the kept window: its banner takes two lines
  // (a reason is long) and a tap goes on.
  void OpenEnd() {
    menuInput_.reset();
    menu_ = std::make_unique<engine::Engine>(std::make_unique<engine::WindowClock>());
    engine::SdlWindow& window = *kept_ ? menu_->AddSystem<engine::SdlWindow>(std::move(**kept_))
                                       : menu_->AddSystem<engine::SdlWindow>();
    kept_->reset();
    window.SetPausesWhenAway(false);
    GameSetupOptions setup = setup_;
    setup.window = &window;
    setup.readOnlyPreferences = true;
    InstallGameServices(*menu_, setup);
    RegisterScenes(*menu_);
    menu_->LoadSceneNow(GameMode::kMainMenuScene);
    QuietMenu(*menu_);
    Page::Install(*menu_, window, {});
    shown_.clear();
    menuInput_ = std::make_unique<engine::SdlInputEvents>(*menu_->GetSystem<engine::Input>(),
                                                          menu_->screen());
    menuInput_->SetWindowToScreen(
        [w = &window](engine::Vec2 p) { return w->WindowToReference(p); });
    window.SetEventHandler([this](const SDL_Event& event) { menuInput_->Feed(event); });
    auto* banner = menu_->FindObjectOfType<NoticeBanner>();
    auto* menu = menu_->Find("MainMenu");
    if (!banner || !menu || !banner->pill) return;
    if (auto* rect = banner->pill->GetComponent<engine::RectTransform>()) {
      banner->playPanel = menu;
      banner->playPlace = rect->anchoredPosition;
      banner->playSize = {960, 190};
      banner->playFontSize = banner->label ? banner->label->fontSize : 40;
    }
  }

  void Banner(const std::string& line, int64_t now) {
    if (line == shown_ && now - shownAt_ <= 2000) return;
    NoticeBanner::Show(*menu_, line, 3.0f);
    shown_ = line;
    shownAt_ = now;
  }

  void BeginMatch() {
    engine::Engine& match = *session_->engine();
    capture_ = std::make_unique<engine::Input>();
    capture_->SetEventTap([this](const engine::InputEvent& e) { local_.push_back(e); });
    sdlInput_ = std::make_unique<engine::SdlInputEvents>(*capture_, match.screen());
    sdlInput_->SetWindowToScreen([w = window_](engine::Vec2 p) { return w->WindowToReference(p); });
    sdlInput_->OpenGamepads();
    window_->SetEventHandler([this](const SDL_Event& event) { sdlInput_->Feed(event); });
    Page::Install(match, *window_, {});
    engine::Log::Info("online: playing the " + session_->side());
    stage_ = Stage::Match;
    Publish("playing");
  }

  void Match() {
    engine::Engine& match = *session_->engine();
    const int64_t before = match.time().frameCount;
    session_->Tick(Millis(), std::exchange(local_, {}));
    if (session_->stage() != OnlineSession::Stage::Playing) return Ended();
    capture_->BeginFrame(match);  // what was captured is passed on, not kept
    const std::string waiting = session_->waitingLine(Millis());
    if (match.time().frameCount == before) {
      // Held up: no frame runs, but the page still answers and says why.
      window_->BeginFrame(match);
      if (!waiting.empty() && waiting != shownWaiting_) {
        NoticeBanner::Show(match, waiting, 1.0f);
        window_->Draw(match);
        if (auto* render = match.GetSystem<engine::RenderSystem>()) render->Draw(match);
        if (auto* ui = match.GetSystem<engine::UiSystem>()) ui->Draw(match);
        window_->EndFrame(match);
        shownWaiting_ = waiting;
        Publish("held");
      }
    } else {
      shownWaiting_.clear();
      Publish(waiting.empty() ? "playing" : "held");
    }
  }

  // The match is over, refused or never began: the menu's picture says why.
  void Ended() {
    if (session_->stage() != OnlineSession::Stage::Ended) session_->Leave();
    reason_ = session_->endReason();
    std::fprintf(stderr, "knucklebout: %s\n", reason_.c_str());
    if (session_->replay())
      engine::Log::Info("online: the replay stays in " + session_->replay()->string());
    Publish("ended");
    // The match's engine goes before the menu's is made; its window stays for the menu.
    if (window_) *kept_ = window_->HandOver();
    window_ = nullptr;
    sdlInput_.reset();
    capture_.reset();
    session_.reset();
    menu_.reset();
    OpenEnd();
    stage_ = Stage::End;
  }

  void End() {
    Banner(reason_ + " Tap to go on.", Millis());
    menu_->RunFrame();
    const auto* input = menu_->GetSystem<engine::Input>();
    // A tap (or a click, Space or Enter) starts the page again without the room: the game's own
    // menu.
    if (input && (input->GetMouseButtonDown(0) || input->GetKeyDown(engine::Key::Space) ||
                  input->GetKeyDown(engine::Key::Return)))
      kb_online_leave_page();
  }

  void Publish(const char* stage) {
    std::string line, hashes = "[]", side;
    int delay = 0;
    double roundTrip = 0;
    std::string code;
    if (session_) {
      code = session_->client().code();
      side = session_->side();
      if (session_->gameOver()) line = Simulator::ToText(*session_->gameOver());
      hashes = OnlineSession::HashesJson(session_->hashes());
      if (const Lockstep* lockstep = session_->lockstep()) {
        delay = lockstep->delay();
        roundTrip = lockstep->roundTrip().value_or(0);
      }
      last_ = {line, hashes, side, code, delay, roundTrip};
    } else {
      std::tie(line, hashes, side, code, delay, roundTrip) = last_;
    }
    kb_online_status(stage, code.c_str(), side.c_str(), line.c_str(), hashes.c_str(), delay,
                     roundTrip, reason_.c_str());
  }

  GameSetupOptions setup_;
  std::unique_ptr<OnlineSession> session_;
  engine::SdlWindow** opened_;
  std::optional<engine::SdlWindow::Handover>* kept_;
  std::unique_ptr<engine::Engine> menu_;               // the lobby's or the end's
  std::unique_ptr<engine::SdlInputEvents> menuInput_;  // the end's
  engine::SdlWindow* window_ = nullptr;                // the match's
  std::unique_ptr<engine::Input> capture_;
  std::unique_ptr<engine::SdlInputEvents> sdlInput_;
  std::vector<engine::InputEvent> local_;
  Stage stage_ = Stage::Match;
  std::string shown_;
  int64_t shownAt_ = 0;
  std::string shownWaiting_;
  std::string reason_;
  // What the match showed last, still published once its session is gone.
  std::tuple<std::string, std::string, std::string, std::string, int, double> last_;
};

// The lobby as the page (and its tests) sees it, after every frame of the menu: Module.kbOnline.
class LobbyStatus final : public engine::EngineSystem {
 public:
  explicit LobbyStatus(MenuLobby& lobby) : lobby_(lobby) {}

  void EndFrame(engine::Engine&) override {
    using State = OnlineLobby::State;
    const char* stage = "idle";
    switch (lobby_.state()) {
      case State::Idle:
        break;
      case State::Connecting:
        stage = "connecting";
        break;
      case State::Waiting:
        stage = "waiting";
        break;
      case State::RelayLost:
        stage = "relay lost";
        break;
      case State::Starting:
        stage = "starting";
        break;
      case State::Failed:
        stage = "failed";
        break;
    }
    const std::string code = lobby_.code();
    const std::string problem = lobby_.state() == State::Failed ? lobby_.problem() : "";
    if (stage == shown_ && code == shownCode_ && problem == shownProblem_) return;
    kb_online_status(stage, code.c_str(), "", "", "[]", 0, 0, problem.c_str());
    shown_ = stage;
    shownCode_ = code;
    shownProblem_ = problem;
  }

 private:
  MenuLobby& lobby_;
  std::string shown_, shownCode_, shownProblem_;
};

}  // namespace

struct OnlineWindow::Impl {
  CommandLine options;
  GameSetupOptions setup;
  std::optional<engine::SdlWindow::Handover> kept;
  engine::SdlWindow* matchWindow = nullptr;
  std::unique_ptr<BrowserOnline> flow;

  // The window of the next engine: the one kept from the last engine, or a new one.
  engine::SdlWindow& Open(engine::Engine& engine) {
    if (!kept) return engine.AddSystem<engine::SdlWindow>();
    auto& window = engine.AddSystem<engine::SdlWindow>(std::move(*kept));
    kept.reset();
    return window;
  }

  // After the menu's last frame, in the page's loop: the match takes the menu's place when its
  // lobby has one, else the page keeps the menu running.
  void AfterMenu(engine::Engine& menu, engine::SdlWindow& window) {
    auto* lobby = menu.GetSystem<MenuLobby>();
    if (!lobby || !lobby->matchReady()) {
      engine::Log::Info("quit asked: a page keeps running until its tab is closed");
      return;
    }
    std::unique_ptr<OnlineSession> session = lobby->TakeSession();
    kept = window.HandOver();
    if (auto* recorder = menu.GetSystem<ReplayRecorder>(); recorder && recorder->recording()) {
      if (const engine::Result<> stopped = recorder->Stop(); stopped) Page::Offer(recorder->file());
    }
    emscripten_cancel_main_loop();
    // The menu's engine was made by a caller whose stack the page has taken back (its owner
    // never runs again): it is ended here, one engine at a time, before the match's is made.
    delete &menu;
    matchWindow = nullptr;
    flow = std::make_unique<BrowserOnline>(std::move(session), &matchWindow, &kept, setup);
    flow->Begin();
    emscripten_set_main_loop_arg([](void* data) { static_cast<BrowserOnline*>(data)->Step(); },
                                 flow.get(), 0, false);
  }
};

OnlineWindow::OnlineWindow(const CommandLine& options, GameSetupOptions setup)
    : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  impl_->setup = std::move(setup);
}

OnlineWindow::~OnlineWindow() = default;

engine::SdlWindow& OnlineWindow::OpenWindow(engine::Engine& engine) {
  return impl_->Open(engine);
}

void OnlineWindow::InstallLobby(engine::Engine& menu, engine::SdlWindow& window, bool askNow) {
  // This object lives on a stack the page takes back; what the page's loop keeps using is its
  // Impl, on the heap.
  Impl* impl = impl_.get();
  MenuLobby::Options lobby;
  // The page always names the relay (its own host, or ?relay=); a setting may stand in.
  lobby.relay = impl->options.connect.empty()
                    ? engine::Prefs::GetString(menu, "relay", "127.0.0.1:7777")
                    : impl->options.connect;
  if (const engine::Result<> address = CommandLine::CheckAddress(lobby.relay); !address)
    lobby.relayProblem = "The relay setting " + address.error() + " (see the README).";
  lobby.session.connect = [address = lobby.relay] {
    return std::make_unique<BrowserWebSocketTransport>(address);
  };
  lobby.session.setup = impl->setup;
  lobby.session.replayFolder = impl->setup.dataFolder;
  lobby.session.openWindow = [impl](engine::Engine& engine) {
    engine::SdlWindow& window = impl->Open(engine);
    // The other player's device plays on: so does this one while its tab is away.
    window.SetPausesWhenAway(false);
    impl->matchWindow = &window;
    return &window;
  };
  lobby.inRoom = [&window](bool inRoom) { window.SetPausesWhenAway(!inRoom); };
  lobby.now = Millis;
  // The browser keeps its clipboard from a page unless the player pastes into it.
  lobby.paste = [] { return std::optional<std::string>(); };
  lobby.copy = [](const std::string& text) { return engine::SdlClipboard().SetText(text); };
  lobby.seed = impl->options.seed.value_or(
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  MenuLobby& added = menu.AddSystem<MenuLobby>(menu, std::move(lobby));
  menu.AddSystem<LobbyStatus>(added);
  window.SetAfterQuit([impl, &menu, &window] { impl->AfterMenu(menu, window); });
  if (!askNow) return;
  if (!impl->options.host.empty()) added.Host(impl->options.host);
  if (const auto code = RoomCode::Normalize(impl->options.join); code) added.Join(*code);
}

bool OnlineWindow::TakeMatch(engine::Engine&, engine::SdlWindow&) {
  // The page's loop never returns to its caller: the match is taken over in AfterMenu.
  return false;
}

OnlineWindow::Played OnlineWindow::Play() {
  return {};
}
