// Whole online matches: two headless players, each on its own thread with its own engine, and
// the relay behind a proxy that delays, jitters and drops, all on one manual clock that the test
// moves in steps (every thread does its step, then the clock moves on).
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <boost/asio/io_context.hpp>
#include <functional>
#include <random>
#include <thread>

#include "app/OnlineSession.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRun.h"
#include "engine/core/Engine.h"
#include "engine/core/LogCapture.h"
#include "engine/input/Key.h"
#include "online/Relay.h"
#include "online/WebSocketTransport.h"
#include "tests/online/TestProxy.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using Kind = engine::InputEvent::Kind;

constexpr int64_t kStep = 4;  // ms of the manual clock per step

GameSetupOptions HeadlessSetup() {
  GameSetupOptions setup;
  setup.assetsFolder = KB_ASSETS;
  setup.presentation = false;
  setup.decodeVideo = false;
  return setup;
}

// Seeded input as a player would make it: the finger's player runs with WASD, the toe's drags
// touches across its half; both tap Space once to be ready.
class RandomPlayer {
 public:
  explicit RandomPlayer(uint32_t seed) : random_(seed) {}

  std::vector<engine::InputEvent> Next(const std::string& side) {
    std::vector<engine::InputEvent> out;
    if (side.empty()) return out;  // the match has not begun
    ++step_;
    // A tap a second for the first seconds, held 0.1 s: the tap-here panel comes up after the
    // splash.
    if (step_ < 2500 && (step_ % 250 == 0 || step_ % 250 == 25))
      out.push_back(Key(step_ % 250 == 0 ? Kind::KeyDown : Kind::KeyUp, engine::Key::Space));
    if (side == "finger") {
      if (random_() % 20 == 0) {
        const int k = static_cast<int>(random_() % 4);
        const engine::Key keys[] = {engine::Key::W, engine::Key::A, engine::Key::S, engine::Key::D};
        held_[k] = !held_[k];
        out.push_back(Key(held_[k] ? Kind::KeyDown : Kind::KeyUp, keys[k]));
      }
    } else if (side == "toe") {
      if (!pressing_ && random_() % 40 == 0) {
        pressing_ = 20 + static_cast<int>(random_() % 60);
        out.push_back(Pointer(Kind::Press));
      } else if (pressing_ > 0 && --pressing_ == 0) {
        out.push_back(Pointer(Kind::Release));
      } else if (pressing_ > 0) {
        out.push_back(Pointer(Kind::Move));
      }
    }
    return out;
  }

 private:
  static engine::InputEvent Key(Kind kind, engine::Key key) {
    engine::InputEvent e;
    e.kind = kind;
    e.code = static_cast<int>(key);
    return e;
  }
  engine::InputEvent Pointer(Kind kind) {
    engine::InputEvent e;
    e.kind = kind;
    e.id = 1;
    e.position = {static_cast<float>(100 + random_() % 880),
                  static_cast<float>(1100 + random_() % 700)};
    return e;
  }

  std::mt19937 random_;
  int step_ = 0;
  bool held_[4] = {};
  int pressing_ = 0;
};

// What a player's thread leaves behind for the test to check once it has ended.
struct Outcome {
  std::optional<Simulator::MatchResult> gameOver;
  std::vector<NetMessage::Hash> hashes;
  std::string endReason;
  int64_t endedAt = -1;
  std::filesystem::path replay;
  engine::Result<> replayWritten = engine::Failure("not written");
  int maxDelay = 0;
  double roundTrip = 0;
};

// The relay, the proxy and two players, stepped together.
class OnlineMatchTest : public ::testing::Test {
 protected:
  struct Player {
    boost::asio::io_context io;
    std::unique_ptr<OnlineSession> session;
    RandomPlayer input{0};
    Outcome outcome;
    std::atomic<bool> killed{false};  // set by the test between steps
  };

  OnlineMatchTest() {
    Relay::Limits limits;
    limits.sweepEvery = 0ms;
    relay = std::make_unique<Relay>(io, "127.0.0.1", 0, limits, [this] {
      return Relay::TimePoint{} + std::chrono::milliseconds(now);
    });
  }

  OnlineSession::Options OptionsFor(Player& player) {
    OnlineSession::Options options;
    const uint16_t port = proxy ? proxy->port() : relay->port();
    options.connect = [&player, port] {
      return std::make_unique<WebSocketTransport>(player.io, "127.0.0.1:" + std::to_string(port));
    };
    options.setup = HeadlessSetup();
    options.replayFolder = folder.path();
    if (&player == &guest) options.localSettings = guestSettings;
    return options;
  }

  // The host's start, from a tuning of `gameTime` seconds.
  NetMessage::Start MakeStart(uint64_t seed, int gameTime) {
    engine::Engine engine;
    GameSetupOptions setup = HeadlessSetup();
    setup.dataFolder = folder / "host-data";
    std::filesystem::create_directories(setup.dataFolder);
    setup.readOnlyPreferences = true;
    InstallGameServices(engine, setup);
    EXPECT_TRUE(
        testsupport::Succeeded(Simulator::ApplySetting("gameTime", std::to_string(gameTime))));
    return OnlineSession::StartFor(engine, seed, NetMessage::Side::Either, 0);
  }

  // Runs until `done` (read between steps) or `limit` ms of the clock.
  void Play(const NetMessage::Start& start, const std::function<bool()>& done, int64_t limit,
            const std::function<void(int64_t)>& everyStep = {}) {
    // The room's code: the host's thread writes `hostCode`; between steps it is handed on.
    std::string hostCode, code;
    bool stop = false;
    std::barrier sync(3);
    const auto run = [&](Player& me, bool isHost) {
      for (;;) {
        sync.arrive_and_wait();
        if (stop) break;
        if (!me.killed) {
          if (isHost && !me.session)
            me.session = OnlineSession::Host(OptionsFor(me), NetMessage::Side::Either, start);
          if (!isHost && !me.session && !code.empty())
            me.session = OnlineSession::Join(OptionsFor(me), code);
          if (me.session) {
            me.session->Tick(now, me.input.Next(me.session->side()));
            Note(me);
            if (isHost && hostCode.empty()) hostCode = me.session->client().code();
          }
        } else if (me.session) {
          me.session.reset();  // as a process killed: its connections close, nothing is said
        }
        sync.arrive_and_wait();
      }
      if (me.session) {
        const auto file = folder / (isHost ? "host.kbr" : "guest.kbr");
        me.outcome.replayWritten = me.session->WriteReplay(file);
        me.outcome.replay = file;
        me.session.reset();
      }
    };
    std::thread hostThread(run, std::ref(host), true);
    std::thread guestThread(run, std::ref(guest), false);
    for (const int64_t end = now + limit;;) {
      // Between steps every player's thread waits: what they wrote may be read.
      if (code.empty()) code = hostCode;
      if (everyStep) everyStep(now);
      stop = now >= end || done();
      sync.arrive_and_wait();
      if (stop) break;
      io.poll();
      if (proxy) proxy->Release(now);
      sync.arrive_and_wait();
      now += kStep;
    }
    hostThread.join();
    guestThread.join();
  }

  void Note(Player& me) {
    OnlineSession& s = *me.session;
    if (!me.outcome.gameOver && s.gameOver()) me.outcome.gameOver = s.gameOver();
    me.outcome.hashes = s.hashes();

    if (const Lockstep* lockstep = s.lockstep()) {
      me.outcome.maxDelay = std::max(me.outcome.maxDelay, lockstep->delay());
      if (lockstep->roundTrip()) me.outcome.roundTrip = *lockstep->roundTrip();
    }
    if (s.stage() == OnlineSession::Stage::Ended && me.outcome.endedAt < 0) {
      me.outcome.endReason = s.endReason();
      me.outcome.endedAt = now;
    }
  }

  testsupport::TempFolder folder;
  engine::LogCapture log;
  boost::asio::io_context io;
  int64_t now = 0;
  std::unique_ptr<Relay> relay;
  std::unique_ptr<testsupport::TestProxy> proxy;
  Player host, guest;
  std::vector<std::pair<std::string, std::string>> guestSettings;
};

TEST_F(OnlineMatchTest, TwoPlayersFinishAMatchThroughDelayJitterAndDropsAsItsReplayPlaysIt) {
  proxy = std::make_unique<testsupport::TestProxy>(io, relay->port(), 10, 15, 5);
  host.input = RandomPlayer(11);
  guest.input = RandomPlayer(12);
  const NetMessage::Start start = MakeStart(2027, 20);
  int64_t matchStart = -1;
  Play(
      start, [&] { return host.outcome.gameOver && guest.outcome.gameOver; }, 90000,
      [&](int64_t t) {
        if (matchStart < 0 && !host.outcome.hashes.empty()) matchStart = t;
        // Twice in the match the network fails under both players.
        if (matchStart >= 0 && (t == matchStart + 5000 || t == matchStart + 11000))
          proxy->DropAll();
      });
  EXPECT_EQ(proxy->dropped(), 4);
  ASSERT_TRUE(host.outcome.gameOver) << host.outcome.endReason;
  ASSERT_TRUE(guest.outcome.gameOver) << guest.outcome.endReason;
  EXPECT_EQ(host.outcome.endReason, "");
  const std::string line = Simulator::ToText(*host.outcome.gameOver);
  EXPECT_EQ(Simulator::ToText(*guest.outcome.gameOver), line);
  EXPECT_GT(host.outcome.gameOver->frames, 20 * 60);

  // The same hash every second on both sides.
  const size_t seconds = std::min(host.outcome.hashes.size(), guest.outcome.hashes.size());
  EXPECT_GE(seconds, 20u);
  for (size_t i = 0; i < seconds; ++i) {
    EXPECT_EQ(host.outcome.hashes[i].frame, guest.outcome.hashes[i].frame);
    EXPECT_EQ(host.outcome.hashes[i].parts, guest.outcome.hashes[i].parts) << "second " << i + 1;
  }
  // Through the proxy twice each way, 20 to 50 ms: a delay above the least, within the most.
  EXPECT_GE(host.outcome.maxDelay, 3);
  EXPECT_LE(host.outcome.maxDelay, Lockstep::kMaxDelay);
  EXPECT_GT(host.outcome.roundTrip, 40);

  // Each side's replay, played headless, checks every hash and gives the same match.
  for (Player* player : {&host, &guest}) {
    ASSERT_TRUE(testsupport::Succeeded(player->outcome.replayWritten));
    auto loaded = ReplayPlayer::Load(player->outcome.replay);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    ReplayRun run(std::move(loaded.contents), CommandLine{}, HeadlessSetup());
    ASSERT_TRUE(testsupport::Succeeded(run.started()));
    std::optional<Simulator::MatchResult> over;
    while (!run.player().done()) {
      ASSERT_FALSE(run.player().Step()) << "the replay diverged";
      run.AfterFrame();
      if (!over && run.Result().finished) over = run.Result();
    }
    ASSERT_TRUE(over);
    EXPECT_EQ(Simulator::ToText(*over), line);
  }
}

TEST_F(OnlineMatchTest, APlayerKilledMidMatchEndsItForTheOtherWithinTheLimit) {
  host.input = RandomPlayer(21);
  guest.input = RandomPlayer(22);
  const NetMessage::Start start = MakeStart(7, 60);
  int64_t killedAt = -1;
  Play(
      start, [&] { return host.outcome.endedAt >= 0; }, 60000,
      [&](int64_t t) {
        if (killedAt < 0 && host.outcome.hashes.size() >= 5) {
          guest.killed = true;
          killedAt = t;
        }
      });
  ASSERT_GE(killedAt, 0) << "the match did not get going";
  ASSERT_GE(host.outcome.endedAt, 0) << "the host's match did not end";
  EXPECT_EQ(host.outcome.endReason, "The other player stopped answering: the match ended.");
  // Silence is counted from the last message heard, a step or a few before the kill.
  const int64_t took = host.outcome.endedAt - killedAt;
  EXPECT_GE(took, Lockstep::kSilenceLimit - 200);
  EXPECT_LE(took, Lockstep::kSilenceLimit + 100);
  EXPECT_FALSE(host.outcome.gameOver);
  // The host kept the replay of what was played, as it ended.
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    kept += name.starts_with("online-") && name.ends_with("-host.kbr");
  }
  EXPECT_EQ(kept, 1);
  auto loaded = ReplayPlayer::Load(host.outcome.replay);
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_GT(loaded.contents.checkpoints.size(), 5u);
}

TEST_F(OnlineMatchTest, GamesThatDifferStopBothSidesAndTheirReplaysShowWhere) {
  host.input = RandomPlayer(31);
  guest.input = RandomPlayer(32);
  guestSettings = {{"gameTime", "59"}};
  const NetMessage::Start start = MakeStart(99, 60);
  Play(
      start, [&] { return host.outcome.endedAt >= 0 && guest.outcome.endedAt >= 0; }, 60000);
  for (Player* player : {&host, &guest}) {
    ASSERT_GE(player->outcome.endedAt, 0) << "the match did not stop";
    EXPECT_TRUE(player->outcome.endReason.starts_with("The two games no longer agree"))
        << player->outcome.endReason;
  }
  // A side that found it names the second and the part (the other may hear it first, by the
  // goodbye).
  EXPECT_TRUE(host.outcome.endReason.find("(at second ") != std::string::npos ||
              guest.outcome.endReason.find("(at second ") != std::string::npos)
      << host.outcome.endReason;

  // Both kept the match. The host's replay plays as it was played; the guest's, played with the
  // tuning it names, leaves the guest's own hashes where the two games went apart.
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    kept += entry.path().filename().string().starts_with("online-");
  EXPECT_EQ(kept, 2);
  const auto play = [&](const std::filesystem::path& file) {
    auto loaded = ReplayPlayer::Load(file);
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    ReplayRun run(std::move(loaded.contents), CommandLine{}, HeadlessSetup());
    EXPECT_TRUE(testsupport::Succeeded(run.started()));
    return run.player().PlayToEnd();
  };
  EXPECT_FALSE(play(host.outcome.replay));
  const auto divergence = play(guest.outcome.replay);
  ASSERT_TRUE(divergence);
  EXPECT_EQ(std::string(ReplayFile::PartName(divergence->part)), "the clock");
}

}  // namespace
