#include "app/OnlineWindow.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_timer.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/OnlineSession.h"
#include "engine/backend/sdl/SdlInputEvents.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/WindowClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "match/GameMode.h"
#include "online/RoomCode.h"
#include "online/WebSocketTransport.h"
#include "scenes/BuildList.h"
#include "scenes/NoticeBanner.h"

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

// The host's start: its tuning, preferences and arena as the menu has them, in an engine of
// its own that is gone before the match's is made.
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

// The menu's picture without its controls, which do nothing here: the title, the fighters and
// the banner stay; the key hint says what Esc does.
void QuietMenu(engine::Engine& engine) {
  engine::GameObject* menu = engine.Find("MainMenu");
  if (!menu) return;
  engine::Transform& root = menu->transform();
  for (int i = 0; i < root.childCount(); ++i) {
    engine::GameObject& child = root.GetChild(i)->gameObject();
    // Buttons, and the switches and hints that go with them.
    const bool control = child.GetComponent<engine::Button>() || child.name.ends_with("Hint") ||
                         child.name == "Sound";
    if (control) child.SetActive(false);
  }
  if (engine::Transform* keys = root.Find("Keys"))
    if (auto* text = keys->gameObject().GetComponent<engine::Text>()) text->text = "Esc leaves";
}

// The lobby: the menu in a window of its own, its controls asleep, with the room's state on
// the banner. Returns once the match has begun (or ended, or the window was closed).
bool WaitInLobby(OnlineSession& session, GameSetupOptions setup) {
  engine::Engine lobby(std::make_unique<engine::WindowClock>());
  engine::SdlWindow& window = lobby.AddSystem<engine::SdlWindow>();
  window.SetPausesWhenAway(false);
  setup.window = &window;
  setup.readOnlyPreferences = true;
  InstallGameServices(lobby, setup);
  RegisterScenes(lobby);
  lobby.LoadSceneNow(GameMode::kMainMenuScene);
  QuietMenu(lobby);
  window.SetEventHandler([&lobby](const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) lobby.RequestQuit();
  });
  std::string shown;
  int64_t shownAt = 0;
  // The match's engine is made once the lobby's is gone: one engine at a time on this thread.
  session.HoldBegin(true);
  while (!lobby.quitRequested() && !session.readyToBegin() &&
         session.stage() != OnlineSession::Stage::Ended) {
    const int64_t now = Millis();
    session.Tick(now, {});
    std::string line;
    if (session.stage() == OnlineSession::Stage::Connecting)
      line = "Connecting to the relay\u2026";
    else if (session.client().seat() == 0)
      line = "Room " + RoomCode::Display(session.client().code()) + ": waiting\u2026";
    else
      line = "Room " + RoomCode::Display(session.client().code()) + ": joining\u2026";
    if (line != shown || now - shownAt > 2000) {
      NoticeBanner::Show(lobby, line, 3.0f);
      window.SetTitle("Knucklebout \u2014 " + line);
      shown = line;
      shownAt = now;
    }
    lobby.RunFrame();
  }
  return !lobby.quitRequested();
}

// The menu, its controls asleep, with `reason` on the banner until Esc or the window is closed.
void ShowEnd(const std::string& reason, GameSetupOptions setup) {
  engine::Engine end(std::make_unique<engine::WindowClock>());
  engine::SdlWindow& window = end.AddSystem<engine::SdlWindow>();
  setup.window = &window;
  setup.readOnlyPreferences = true;
  InstallGameServices(end, setup);
  RegisterScenes(end);
  end.LoadSceneNow(GameMode::kMainMenuScene);
  QuietMenu(end);
  window.SetEventHandler([&end](const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) end.RequestQuit();
  });
  window.SetTitle("Knucklebout \u2014 " + reason);
  int64_t shownAt = -10000;
  while (!end.quitRequested()) {
    if (Millis() - shownAt > 2000) {
      NoticeBanner::Show(end, reason, 3.0f);
      shownAt = Millis();
    }
    end.RunFrame();
  }
}

}  // namespace

int OnlineWindow::Run(const CommandLine& options, GameSetupOptions setup) {
  boost::asio::io_context io;
  OnlineSession::Options online;
  online.connect = [&io, address = options.connect] {
    return std::make_unique<WebSocketTransport>(io, address);
  };
  online.setup = setup;
  online.replayFolder = setup.dataFolder;
  engine::SdlWindow* window = nullptr;
  online.openWindow = [&window](engine::Engine& engine) {
    window = &engine.AddSystem<engine::SdlWindow>();
    // The other player's device plays on: so does this one while its window is away.
    window->SetPausesWhenAway(false);
    return window;
  };

  std::unique_ptr<OnlineSession> session;
  if (!options.host.empty()) {
    session =
        OnlineSession::Host(std::move(online), SideOf(options.host), HostStart(options, setup));
  } else {
    const auto code = RoomCode::Normalize(options.join);
    if (!code) {
      std::fprintf(stderr, "knucklebout: %s is not a room code; try --help\n",
                   options.join.c_str());
      return 2;
    }
    session = OnlineSession::Join(std::move(online), *code);
  }
  if (!WaitInLobby(*session, setup)) {
    session->Leave();
    return 0;
  }
  session->HoldBegin(false);
  session->Tick(Millis(), {});
  if (session->stage() != OnlineSession::Stage::Playing) {
    // Refused, unreachable, the host gone before the start, or a match that could not be made.
    const std::string reason = session->endReason();
    std::fprintf(stderr, "knucklebout: %s\n", reason.c_str());
    session.reset();
    ShowEnd(reason, setup);
    return 1;
  }

  // The match: this player's input comes from the window, the engine sees only the merged one.
  engine::Engine& match = *session->engine();
  engine::Input capture;
  std::vector<engine::InputEvent> local;
  capture.SetEventTap([&local](const engine::InputEvent& e) { local.push_back(e); });
  engine::SdlInputEvents sdlInput(capture, match.screen());
  sdlInput.SetWindowToScreen([w = window](engine::Vec2 p) { return w->WindowToReference(p); });
  sdlInput.OpenGamepads();
  bool leave = false;
  window->SetEventHandler([&sdlInput, &leave](const SDL_Event& event) {
    // Esc leaves the match, as it does on one screen; the other player is told.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) leave = true;
    sdlInput.Feed(event);
  });
  engine::Log::Info("online: playing the " + session->side());
  window->SetTitle("Knucklebout \u2014 online, you play the " + session->side());

  std::string shownWaiting;  // the waiting line on screen, "" when none
  while (!match.quitRequested() && !leave && session->stage() == OnlineSession::Stage::Playing) {
    const int64_t before = match.time().frameCount;
    session->Tick(Millis(), std::exchange(local, {}));
    capture.BeginFrame(match);  // what was captured is passed on, not kept
    const std::string waiting = session->waitingLine(Millis());
    if (match.time().frameCount == before) {
      // Held up: no frame runs, but the window still answers and says why.
      window->BeginFrame(match);
      if (!waiting.empty() && waiting != shownWaiting) {
        window->SetTitle("Knucklebout \u2014 " + waiting);
        // The notice takes no presses and changes nothing the match reads, so this side alone
        // may show it; the field is drawn again as it stands, with no frame of the match run.
        NoticeBanner::Show(match, waiting, 1.0f);
        window->Draw(match);
        if (auto* render = match.GetSystem<engine::RenderSystem>()) render->Draw(match);
        if (auto* ui = match.GetSystem<engine::UiSystem>()) ui->Draw(match);
        window->EndFrame(match);
        shownWaiting = waiting;
      }
      SDL_Delay(2);
    } else if (!shownWaiting.empty()) {
      window->SetTitle("Knucklebout \u2014 online, you play the " + session->side());
      shownWaiting.clear();
    }
  }
  if (session->stage() != OnlineSession::Stage::Ended) session->Leave();
  std::fprintf(stderr, "knucklebout: %s\n", session->endReason().c_str());
  if (session->replay())
    std::fprintf(stderr, "knucklebout: replay kept in %s\n", session->replay()->string().c_str());
  if (match.quitRequested()) return 0;

  // Over: the match's engine goes, and the menu's window says why until it is closed or Esc.
  const std::string reason = session->endReason();
  session.reset();
  ShowEnd(reason, setup);
  return 0;
}
