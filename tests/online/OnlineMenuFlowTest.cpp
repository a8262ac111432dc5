// Online play from the menu, as two players reach it: each on its own thread with its own menu
// engine and the lobby the program gives it, the relay over loopback, all on one manual clock.
// The host picks HOST and a side and reads the code off its panel; the guest picks JOIN and
// types it. Then each menu engine goes, as in the window, and the match's is made.
#include <gtest/gtest.h>

#include <barrier>
#include <boost/asio/io_context.hpp>
#include <cctype>
#include <functional>
#include <thread>

#include "app/MenuLobby.h"
#include "app/OnlineSession.h"
#include "engine/core/Engine.h"
#include "engine/core/LogCapture.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/ui/Text.h"
#include "match/GameMode.h"
#include "online/Relay.h"
#include "online/WebSocketTransport.h"
#include "scenes/BuildList.h"
#include "scenes/GameSetup.h"
#include "screens/CountDownEnd.h"
#include "screens/UIManager.h"
#include "tests/scenes/UiClicks.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using engine::Key;

constexpr int64_t kMenuStep = 4;  // ms of the manual clock per step

// One player: the menu until its lobby hands the session over, then the match.
class MenuPlayer {
 public:
  MenuPlayer(std::string name, const std::filesystem::path& folder, uint16_t port,
             const int64_t& now)
      : name_(std::move(name)), folder_(folder / name_), now_(now) {
    std::filesystem::create_directories(folder_ / "data");
    port_ = port;
  }

  // Runs on the player's thread: makes the menu engine.
  void OpenMenu() {
    menu_ = std::make_unique<engine::Engine>();
    GameSetupOptions setup;
    setup.assetsFolder = KB_ASSETS;
    setup.dataFolder = folder_ / "data";
    setup.decodeVideo = false;
    setup.recordSound = true;
    InstallGameServices(*menu_, setup);
    MenuLobby::Options options;
    options.session.connect = [this] {
      return std::make_unique<WebSocketTransport>(io_, "127.0.0.1:" + std::to_string(port_));
    };
    options.session.setup = setup;
    options.session.setup.presentation = false;
    options.session.replayFolder = folder_;
    options.relay = "127.0.0.1:" + std::to_string(port_);
    options.now = [this] { return now_; };
    options.seed = 2027;
    lobby_ = &menu_->AddSystem<MenuLobby>(*menu_, options);
    RegisterScenes(*menu_);
    menu_->LoadSceneNow(GameMode::kMainMenuScene);
    menu_->RunFrame();
  }

  // One step of the clock: a frame of the menu (with `action` done in it first, when given),
  // or the match's frames due.
  void Step(const std::function<void(MenuPlayer&)>& action) {
    if (menu_) {
      if (action) action(*this);
      menu_->RunFrame();
      for (const char* page : {"Room/Status", "JoinCode/Status"})
        if (const std::string line = Text(page); !line.empty()) seen.push_back(line);
      if (lobby_->matchReady()) {
        // As in the window: the session is taken, the menu's engine goes, then the match's
        // engine is made.
        session_ = lobby_->TakeSession();
        lobby_ = nullptr;
        menu_.reset();
        session_->HoldBegin(false);
      }
      return;
    }
    if (!session_) return;
    session_->Tick(now_, {});
    if (session_->stage() == OnlineSession::Stage::Playing && !atCountdown) {
      auto ui = UIManager::Instance();
      atCountdown =
          ui && ui->countdownTimer && ui->countdownTimer->gameObject().activeInHierarchy();
      if (atCountdown) side = session_->side();
    }
  }

  void Finish() {
    if (session_) session_->Leave();
    session_.reset();
    menu_.reset();
  }

  // Menu actions, on the player's thread.
  void Click(const std::string& path) { gametest::Click(*menu_, "MainMenu", path); }
  void Type(const std::string& text) {
    engine::Input& input = *menu_->GetSystem<engine::Input>();
    for (char c : text) {
      const Key key = std::isdigit(static_cast<unsigned char>(c))
                          ? static_cast<Key>(static_cast<int>(Key::Alpha0) + (c - '0'))
                          : static_cast<Key>(static_cast<int>(Key::A) + (std::toupper(c) - 'A'));
      input.KeyDown(key);
      menu_->RunFrame();
      input.KeyUp(key);
      menu_->RunFrame();
    }
  }
  void Press(Key key) { PressKey(key); }
  std::string Text(const std::string& path) const {
    if (!menu_) return "";
    engine::GameObject* o = gametest::UiObject(*menu_, "MainMenu", "OnlinePanel/" + path);
    return o && o->activeInHierarchy() ? o->GetComponent<engine::Text>()->text : "";
  }
  MenuLobby* lobby() { return lobby_; }

  std::vector<std::string> seen;  // the panel's status lines, frame by frame
  bool atCountdown = false;
  std::string side;

 private:
  void PressKey(Key key) {
    engine::Input& input = *menu_->GetSystem<engine::Input>();
    input.KeyDown(key);
    menu_->RunFrame();
    input.KeyUp(key);
    menu_->RunFrame();
  }

  std::string name_;
  std::filesystem::path folder_;
  uint16_t port_ = 0;
  const int64_t& now_;
  boost::asio::io_context io_;
  std::unique_ptr<engine::Engine> menu_;
  MenuLobby* lobby_ = nullptr;
  std::unique_ptr<OnlineSession> session_;
};

bool Saw(const MenuPlayer& p, const std::string& line) {
  return std::find(p.seen.begin(), p.seen.end(), line) != p.seen.end();
}

class OnlineMenuFlowTest : public ::testing::Test {
 protected:
  // Steps both players and the relay until `done` (read between steps) or `limit` ms. Each
  // step, `script` may give a player an action for its menu.
  void Run(const std::function<std::function<void(MenuPlayer&)>(MenuPlayer&, bool isHost)>& script,
           const std::function<bool()>& done, int64_t limit) {
    bool stop = false;
    std::barrier sync(3);
    std::function<void(MenuPlayer&)> actions[2];
    const auto run = [&](MenuPlayer& me, int index) {
      me.OpenMenu();
      sync.arrive_and_wait();  // both menus are up before the test reads them
      for (;;) {
        sync.arrive_and_wait();
        if (stop) break;
        me.Step(std::exchange(actions[index], {}));
        sync.arrive_and_wait();
      }
      me.Finish();
    };
    std::thread hostThread(run, std::ref(host), 0);
    std::thread guestThread(run, std::ref(guest), 1);
    sync.arrive_and_wait();
    for (const int64_t end = now + limit;;) {
      // Between steps every player's thread waits: what they wrote may be read.
      stop = now >= end || done();
      if (!stop) {
        actions[0] = script(host, true);
        actions[1] = script(guest, false);
      }
      sync.arrive_and_wait();
      if (stop) break;
      io.poll();
      sync.arrive_and_wait();
      now += kMenuStep;
    }
    hostThread.join();
    guestThread.join();
  }

  testsupport::TempFolder folder;
  engine::LogCapture log;
  boost::asio::io_context io;
  int64_t now = 0;
  std::unique_ptr<Relay> relay = [this] {
    Relay::Limits limits;
    limits.sweepEvery = 0ms;
    return std::make_unique<Relay>(io, "127.0.0.1", 0, limits, [this] {
      return Relay::TimePoint{} + std::chrono::milliseconds(now);
    });
  }();
  MenuPlayer host{"host", folder.path(), relay->port(), now};
  MenuPlayer guest{"guest", folder.path(), relay->port(), now};
};

// The room's code as the host's panel shows it ("K7QM-2XRP"), or "".
std::string ShownCode(const MenuPlayer& host) {
  const std::string code = host.Text("Room/CodeCard/Code");
  return code.size() == 9 ? code : "";
}

TEST_F(OnlineMenuFlowTest, HostAndJoinFromTheMenuBothReachTheCountdown) {
  int hostStep = 0, guestStep = 0;
  std::string code;
  Run(
      [&](MenuPlayer& p, bool isHost) -> std::function<void(MenuPlayer&)> {
        if (isHost) {
          if (code.empty()) code = ShownCode(p);
          switch (hostStep++) {
            case 0:
              return [](MenuPlayer& me) { me.Click("Online"); };
            case 1:
              return [](MenuPlayer& me) { me.Click("OnlinePanel/Choice/Host"); };
            case 2:
              return [](MenuPlayer& me) { me.Click("OnlinePanel/Side/Finger"); };
            default:
              return {};
          }
        }
        if (code.empty()) return {};
        switch (guestStep++) {
          case 0:
            return [](MenuPlayer& me) { me.Click("Online"); };
          case 1:
            return [](MenuPlayer& me) { me.Click("OnlinePanel/Choice/Join"); };
          case 2:
            // Typed as a person reads it out: lower case, the dash left out.
            return [c = code](MenuPlayer& me) { me.Type(c.substr(0, 4) + c.substr(5)); };
          case 3:
            return [](MenuPlayer& me) { me.Press(Key::Return); };
          default:
            return {};
        }
      },
      [&] { return host.atCountdown && guest.atCountdown; }, 20000);
  ASSERT_FALSE(code.empty()) << "the host's panel never showed a code";
  EXPECT_TRUE(host.atCountdown);
  EXPECT_TRUE(guest.atCountdown);
  EXPECT_TRUE(Saw(host, "Waiting for the other player\u2026"));
  EXPECT_TRUE(Saw(host, "The other player is here! Starting\u2026"));
  EXPECT_TRUE(Saw(guest, "Joining room " + code + "\u2026"));
  EXPECT_TRUE(Saw(guest, "You are in! Starting\u2026"));
  EXPECT_EQ(host.side, "finger");
  EXPECT_EQ(guest.side, "toe");
}

TEST_F(OnlineMenuFlowTest, AWrongCodeIsRefusedOnThePanelAndTheRightOneThenJoins) {
  int hostStep = 0, guestStep = 0;
  std::string code, wrong;
  int64_t refusedAt = -1;
  const std::string noRoom = "No room has that code. Check it with the other player.";
  Run(
      [&](MenuPlayer& p, bool isHost) -> std::function<void(MenuPlayer&)> {
        if (isHost) {
          if (code.empty()) code = ShownCode(p);
          switch (hostStep++) {
            case 0:
              return [](MenuPlayer& me) { me.Click("Online"); };
            case 1:
              return [](MenuPlayer& me) { me.Press(Key::H); };
            case 2:
              return [](MenuPlayer& me) { me.Press(Key::E); };
            default:
              return {};
          }
        }
        if (code.empty()) return {};
        if (wrong.empty()) {
          // The same code with its last symbol changed.
          wrong = code.substr(0, 4) + code.substr(5);
          wrong.back() = wrong.back() == '2' ? '3' : '2';
        }
        if (refusedAt < 0 && p.Text("JoinCode/Status") == noRoom) refusedAt = now;
        switch (guestStep) {
          case 0:
            ++guestStep;
            return [](MenuPlayer& me) { me.Click("Online"); };
          case 1:
            ++guestStep;
            return [](MenuPlayer& me) { me.Press(Key::J); };
          case 2:
            ++guestStep;
            return [w = wrong](MenuPlayer& me) {
              me.Type(w);
              me.Press(Key::Return);
            };
          case 3:
            // The refusal, then a second later (the relay lets one wrong code a second
            // through) the last symbol put right.
            if (refusedAt < 0 || now - refusedAt < 1500) return {};
            ++guestStep;
            return [c = code](MenuPlayer& me) {
              me.Press(Key::Backspace);
              me.Type(c.substr(8));
              me.Press(Key::Return);
            };
          default:
            return {};
        }
      },
      [&] { return host.atCountdown && guest.atCountdown; }, 20000);
  ASSERT_GE(refusedAt, 0) << "the wrong code was not refused on the panel";
  EXPECT_TRUE(host.atCountdown);
  EXPECT_TRUE(guest.atCountdown) << "the right code, typed after the refusal, did not join";
  EXPECT_NE(host.side, guest.side);
}

TEST_F(OnlineMenuFlowTest, AHostWhoseRelayGoesSaysSoAndCanGoBack) {
  int hostStep = 0;
  bool relayGone = false, wentBack = false;
  const std::string lost = "The relay is not answering, trying again\u2026";
  Run(
      [&](MenuPlayer& p, bool isHost) -> std::function<void(MenuPlayer&)> {
        if (!isHost) return {};
        if (!relayGone && !ShownCode(p).empty()) {
          relay.reset();  // the relay's process is gone: its connections close
          relayGone = true;
        }
        switch (hostStep) {
          case 0:
            ++hostStep;
            return [](MenuPlayer& me) { me.Click("Online"); };
          case 1:
            ++hostStep;
            return [](MenuPlayer& me) { me.Click("OnlinePanel/Choice/Host"); };
          case 2:
            ++hostStep;
            return [](MenuPlayer& me) { me.Click("OnlinePanel/Side/Toe"); };
          case 3:
            if (p.Text("Room/Status") != lost) return {};
            ++hostStep;
            return [&](MenuPlayer& me) {
              me.Press(Key::Escape);
              wentBack = me.lobby()->state() == OnlineLobby::State::Idle &&
                         !me.Text("Choice/Keys").empty();
            };
          default:
            return {};
        }
      },
      [&] { return hostStep > 3; }, 10000);
  ASSERT_TRUE(relayGone) << "the host's panel never showed a code";
  EXPECT_TRUE(Saw(host, "Waiting for the other player\u2026"));
  EXPECT_TRUE(Saw(host, lost)) << "the panel kept saying the room waits";
  // The step after the last action ran, so its result is there to read.
  EXPECT_TRUE(wentBack) << "Esc did not leave the room for the choice page";
}

TEST_F(OnlineMenuFlowTest, ARelayThatCannotBeReachedSaysSoInOneSentence) {
  relay.reset();  // nothing listens on its port any more
  int hostStep = 0;
  std::string shown;
  Run(
      [&](MenuPlayer&, bool isHost) -> std::function<void(MenuPlayer&)> {
        if (!isHost) return {};
        switch (hostStep++) {
          case 0:
            return [](MenuPlayer& me) { me.Click("Online"); };
          case 1:
            return [](MenuPlayer& me) { me.Click("OnlinePanel/Choice/Host"); };
          case 2:
            return [](MenuPlayer& me) { me.Click("OnlinePanel/Side/Either"); };
          default:
            return {};
        }
      },
      [&] {
        shown = host.Text("Room/Status");
        return host.lobby() && host.lobby()->state() == OnlineLobby::State::Failed;
      },
      5000);
  EXPECT_EQ(shown, "Cannot reach the relay: Connection refused.");
}

}  // namespace
