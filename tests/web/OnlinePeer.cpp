// The desktop's side of a match against the browser build, for the browser test: one headless
// player through a relay, on the real clock (the browser's is real too), with seeded input.
//
//   online_peer --connect ADDRESS:PORT --host SIDE [--game-time S] [--seed N] --data DIR
//   online_peer --connect ADDRESS:PORT --join CODE --data DIR
//
// Standard output, one line each: `code CODE` once seated, `begin SIDE` when the match begins,
// `over` at its game-over panel, and at the end one JSON object: {"line", "hashes", "reason",
// "side", "delay", "roundTrip"}, hashes as the browser's page gives them. A line `leave` on
// standard input (or its end) leaves the match; so does a bound of 180 s.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "app/OnlineSession.h"
#include "app/Simulator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Key.h"
#include "online/WebSocketTransport.h"
#include "scenes/GameSetup.h"

namespace {

using Kind = engine::InputEvent::Kind;

int64_t Millis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Seeded input: Space taps to be ready, then the finger runs with WASD, or the toe drags
// touches across its half.
class RandomPlayer {
 public:
  explicit RandomPlayer(uint32_t seed) : random_(seed) {}

  std::vector<engine::InputEvent> Next(const std::string& side) {
    std::vector<engine::InputEvent> out;
    if (side.empty()) return out;
    ++step_;
    if (step_ < 600 && (step_ % 60 == 0 || step_ % 60 == 6))
      out.push_back(Key(step_ % 60 == 0 ? Kind::KeyDown : Kind::KeyUp, engine::Key::Space));
    if (side == "finger") {
      if (random_() % 20 == 0) {
        const int k = static_cast<int>(random_() % 4);
        const engine::Key keys[] = {engine::Key::W, engine::Key::A, engine::Key::S, engine::Key::D};
        held_[k] = !held_[k];
        out.push_back(Key(held_[k] ? Kind::KeyDown : Kind::KeyUp, keys[k]));
      }
    } else if (!pressing_ && random_() % 40 == 0) {
      pressing_ = 20 + static_cast<int>(random_() % 60);
      out.push_back(Pointer(Kind::Press));
    } else if (pressing_ > 0) {
      out.push_back(Pointer(--pressing_ == 0 ? Kind::Release : Kind::Move));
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
                  static_cast<float>(200 + random_() % 600)};
    return e;
  }

  std::mt19937 random_;
  int step_ = 0;
  bool held_[4] = {};
  int pressing_ = 0;
};

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

// True once standard input says to leave (a `leave` line, or its end).
bool AskedToLeave() {
  static std::string buffered;
  pollfd in{STDIN_FILENO, POLLIN, 0};
  while (poll(&in, 1, 0) > 0) {
    char chunk[256];
    const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) return true;
    buffered.append(chunk, static_cast<size_t>(n));
    if (buffered.find("leave") != std::string::npos) return true;
  }
  return false;
}

int Usage() {
  std::fputs(
      "usage: online_peer --connect ADDRESS:PORT (--host SIDE [--game-time S] [--seed N] | "
      "--join CODE) --data DIR\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string connect, host, join, data;
  int gameTime = 0;
  uint64_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--connect")
      connect = value;
    else if (flag == "--host")
      host = value;
    else if (flag == "--join")
      join = value;
    else if (flag == "--data")
      data = value;
    else if (flag == "--game-time")
      gameTime = std::stoi(value);
    else if (flag == "--seed")
      seed = std::stoull(value);
    else
      return Usage();
  }
  if (connect.empty() || data.empty() || host.empty() == join.empty()) return Usage();
  engine::Log::SetMinimumStandardErrorLevel(engine::LogLevel::Warning);

  GameSetupOptions setup;
  setup.assetsFolder = KB_ASSETS;
  setup.presentation = false;
  setup.decodeVideo = false;
  setup.dataFolder = data;
  boost::asio::io_context io;
  OnlineSession::Options options;
  options.connect = [&io, connect] { return std::make_unique<WebSocketTransport>(io, connect); };
  options.setup = setup;
  options.replayFolder = data;

  std::unique_ptr<OnlineSession> session;
  if (!host.empty()) {
    const NetMessage::Side side = host == "finger" ? NetMessage::Side::Finger
                                  : host == "toe"  ? NetMessage::Side::Toe
                                                   : NetMessage::Side::Either;
    NetMessage::Start start;
    {
      engine::Engine engine;
      GameSetupOptions hostSetup = setup;
      hostSetup.readOnlyPreferences = true;
      InstallGameServices(engine, hostSetup);
      if (gameTime > 0) {
        if (const auto applied = Simulator::ApplySetting("gameTime", std::to_string(gameTime));
            !applied) {
          std::fprintf(stderr, "online_peer: %s\n", applied.error().c_str());
          return 2;
        }
      }
      start = OnlineSession::StartFor(engine, seed, side, 0);
    }
    session = OnlineSession::Host(std::move(options), side, start);
  } else {
    session = OnlineSession::Join(std::move(options), join);
  }

  RandomPlayer input(static_cast<uint32_t>(seed) + 100);
  bool toldCode = false, toldBegin = false, toldOver = false;
  const int64_t end = Millis() + 180000;
  while (session->stage() != OnlineSession::Stage::Ended && Millis() < end) {
    session->Tick(Millis(), input.Next(session->side()));
    if (!toldCode && !session->client().code().empty()) {
      std::printf("code %s\n", session->client().code().c_str());
      toldCode = true;
    }
    if (!toldBegin && session->stage() == OnlineSession::Stage::Playing) {
      std::printf("begin %s\n", session->side().c_str());
      toldBegin = true;
    }
    if (!toldOver && session->gameOver()) {
      std::printf("over\n");
      toldOver = true;
    }
    std::fflush(stdout);
    if (AskedToLeave()) break;
    // The frame pace is the session's (60 a second); this only keeps the loop from spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (session->stage() != OnlineSession::Stage::Ended) session->Leave();
  // The goodbye and the close go out before the process does (run_for returns once they have).
  io.restart();
  io.run_for(std::chrono::seconds(2));

  const Lockstep* lockstep = session->lockstep();
  std::printf(
      "{\"line\": %s, \"hashes\": %s, \"reason\": %s, \"side\": %s, \"delay\": %d, "
      "\"roundTrip\": %.1f}\n",
      Quoted(session->gameOver() ? Simulator::ToText(*session->gameOver()) : "").c_str(),
      OnlineSession::HashesJson(session->hashes()).c_str(), Quoted(session->endReason()).c_str(),
      Quoted(session->side()).c_str(), lockstep ? lockstep->delay() : 0,
      lockstep && lockstep->roundTrip() ? *lockstep->roundTrip() : 0.0);
  return 0;
}
