// Online play in the browser build, from the page's query (?host=, ?join=): a lobby on the
// menu's picture, the match in its own engine, the menu again with the reason it ended, one step
// per animation frame. The menu's ONLINE panel has no lobby here yet, and says so. A
// page may not loop by itself, so each stage lives on the heap and the browser calls the next
// step; the stack that called Run is given back to the page.
#include <SDL2/SDL_events.h>
#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/MenuLobby.h"
#include "app/OnlineSession.h"
#include "app/OnlineWindow.h"
#include "app/Page.h"
#include "engine/backend/sdl/SdlInputEvents.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/WindowClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/render/RenderSystem.h"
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

NetMessage::Side SideOf(const std::string& text) {
  if (text == "finger") return NetMessage::Side::Finger;
  if (text == "toe") return NetMessage::Side::Toe;
  return NetMessage::Side::Either;
}

// The host's start from the tuning and preferences stored in this browser, in an engine of its
// own that is gone before the match's is made.
NetMessage::Start HostStart(const CommandLine& options, GameSetupOptions setup) {
  const uint64_t seed = options.seed.value_or(
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  engine::Engine engine;
  setup.window = nullptr;
  setup.decodeVideo = false;
  setup.readOnlyPreferences = true;
  InstallGameServices(engine, setup);
  RegisterScenes(engine);
  engine.LoadSceneNow(GameMode::kMainMenuScene);
  return OnlineSession::StartFor(engine, seed, SideOf(options.host),
                                 GameMode::Instance()->arenaIndex);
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

// Each hash as text (JavaScript numbers cannot hold 64 bits): [[frame, "hex", ...], ...].
std::string HashesJson(const std::vector<NetMessage::Hash>& hashes) {
  std::string json = "[";
  for (const auto& hash : hashes) {
    if (json.size() > 1) json += ",";
    json += "[" + std::to_string(hash.frame);
    for (const uint64_t part : hash.parts) {
      char text[24];
      std::snprintf(text, sizeof text, ",\"%016llx\"", static_cast<unsigned long long>(part));
      json += text;
    }
    json += "]";
  }
  return json + "]";
}

class BrowserOnline {
 public:
  BrowserOnline(const CommandLine& options, GameSetupOptions setup)
      : options_(options), setup_(std::move(setup)) {}

  // Fails with the usage fault.
  engine::Result<> Start() {
    OnlineSession::Options online;
    online.connect = [address = options_.connect] {
      return std::make_unique<BrowserWebSocketTransport>(address);
    };
    online.setup = setup_;
    online.replayFolder = setup_.dataFolder;
    online.openWindow = [this](engine::Engine& engine) {
      window_ = &engine.AddSystem<engine::SdlWindow>();
      window_->SetPausesWhenAway(false);
      return window_;
    };
    if (!options_.host.empty()) {
      session_ = OnlineSession::Host(std::move(online), SideOf(options_.host),
                                     HostStart(options_, setup_));
    } else {
      const auto code = RoomCode::Normalize(options_.join);
      if (!code) return engine::Failure(options_.join + " is not a room code");
      session_ = OnlineSession::Join(std::move(online), *code);
    }
    session_->HoldBegin(true);
    OpenMenu();
    Publish("connecting");
    return {};
  }

  void Step() {
    switch (stage_) {
      case Stage::Lobby:
        return Lobby();
      case Stage::Match:
        return Match();
      case Stage::End:
        return End();
    }
  }

 private:
  enum class Stage { Lobby, Match, End };

  // The menu's picture in an engine of its own, for the lobby and for the end; at the end its
  // banner takes two lines (a reason is longer than a room's code) and a tap goes on.
  void OpenMenu(bool end = false) {
    menuInput_.reset();
    menu_ = std::make_unique<engine::Engine>(std::make_unique<engine::WindowClock>());
    engine::SdlWindow& window = menu_->AddSystem<engine::SdlWindow>();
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
    if (!end) return;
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

  void Lobby() {
    const int64_t now = Millis();
    session_->Tick(now, {});
    if (session_->stage() == OnlineSession::Stage::Ended) return Ended();
    if (session_->readyToBegin()) {
      // One engine at a time: the lobby's goes before the match's is made.
      menu_.reset();
      session_->HoldBegin(false);
      session_->Tick(now, {});
      if (session_->stage() != OnlineSession::Stage::Playing) return Ended();
      return BeginMatch();
    }
    const std::string& code = session_->client().code();
    if (session_->stage() == OnlineSession::Stage::Connecting) {
      Banner("Connecting to the relay\u2026", now);
      Publish("connecting");
    } else {
      Banner("Room " + RoomCode::Display(code) +
                 (session_->client().seat() == 0 ? ": waiting\u2026" : ": joining\u2026"),
             now);
      Publish("waiting");
    }
    menu_->RunFrame();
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
    reason_ = session_->endReason();
    std::fprintf(stderr, "knucklebout: %s\n", reason_.c_str());
    if (session_->replay())
      engine::Log::Info("online: the replay stays in " + session_->replay()->string());
    Publish("ended");
    // The match's engine and its window go before the menu's are made.
    window_ = nullptr;
    sdlInput_.reset();
    capture_.reset();
    session_.reset();
    menu_.reset();
    OpenMenu(true);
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
      hashes = HashesJson(session_->hashes());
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

  CommandLine options_;
  GameSetupOptions setup_;
  std::unique_ptr<OnlineSession> session_;
  std::unique_ptr<engine::Engine> menu_;               // the lobby's or the end's
  std::unique_ptr<engine::SdlInputEvents> menuInput_;  // the end's
  engine::SdlWindow* window_ = nullptr;                // the match's
  std::unique_ptr<engine::Input> capture_;
  std::unique_ptr<engine::SdlInputEvents> sdlInput_;
  std::vector<engine::InputEvent> local_;
  Stage stage_ = Stage::Lobby;
  std::string shown_;
  int64_t shownAt_ = 0;
  std::string shownWaiting_;
  std::string reason_;
  // What the match showed last, still published once its session is gone.
  std::tuple<std::string, std::string, std::string, std::string, int, double> last_;
};

}  // namespace

int OnlineWindow::Run(const CommandLine& options, GameSetupOptions setup) {
  // Process-wide: one page, one main loop, and it outlives this call.
  static std::unique_ptr<BrowserOnline> flow;
  flow = std::make_unique<BrowserOnline>(options, std::move(setup));
  if (const engine::Result<> started = flow->Start(); !started) {
    std::fprintf(stderr, "knucklebout: %s\n", started.error().c_str());
    flow.reset();
    return 2;
  }
  emscripten_set_main_loop_arg([](void* data) { static_cast<BrowserOnline*>(data)->Step(); },
                               flow.get(), 0, true);
  return 0;
}

// The menu's part of online play, which the page does not have yet: its lobby refuses every
// room with the page's way in, and the window is always a new one.
struct OnlineWindow::Impl {};

OnlineWindow::OnlineWindow(const CommandLine&, GameSetupOptions) {}

OnlineWindow::~OnlineWindow() = default;

engine::SdlWindow& OnlineWindow::OpenWindow(engine::Engine& engine) {
  return engine.AddSystem<engine::SdlWindow>();
}

void OnlineWindow::InstallLobby(engine::Engine& menu, engine::SdlWindow&, bool) {
  MenuLobby::Options lobby;
  lobby.relay = "as the page's ?relay= says";
  lobby.relayProblem =
      "In the browser, online play starts from the page's address: add ?host=either, or "
      "?join=CODE.";
  menu.AddSystem<MenuLobby>(menu, std::move(lobby));
}

bool OnlineWindow::TakeMatch(engine::Engine&, engine::SdlWindow&) {
  return false;
}

OnlineWindow::Played OnlineWindow::Play() {
  return {};
}
