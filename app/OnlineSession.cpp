/*
 * Carries a two-player match from joining a room to leaving it, one Tick at a time. Tick polls the
 * client, passes the host's start to TakeStartAndMessages, and once Begin has made the engine and
 * the lockstep it plays the frames that are due and sends what the lockstep has to say. The local
 * player's input never goes straight into the engine: it waits in pending_, goes to the lockstep,
 * and comes back merged with the other player's. Endings go through Finish, which acts once and
 * moves the stage to Ended, after which Tick does nothing.
 */
#include "app/OnlineSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/MatchStateHash.h"
#include "app/Page.h"
#include "app/ReplayRecorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "match/GameMode.h"
#include "online/RoomCode.h"

namespace {

// Frames played at most in one call when catching up after a hold-up; further behind than
// this (ms), the pace starts again from now instead.
constexpr int kMaxFramesPerTick = 4;
constexpr double kMaxBehind = 500;
// The other player's messages kept until this side's match begins: some seconds of them.
constexpr size_t kMaxEarly = 600;

// Built from the start message and the build's version alone, with nothing read from this device,
// so both sides get the same header from the same start.
ReplayFile::Header HeaderOf(const NetMessage::Start& start) {
  ReplayFile::Header header;
  header.gameVersion = KB_VERSION;
  header.seed = start.seed;
  header.constants = start.constants;
  header.prefs = start.prefs;
  header.startScene = GameMode::kGameScene;
  header.vsAI = false;
  header.arena = start.arena;
  return header;
}

}  // namespace

NetMessage::Start OnlineSession::StartFor(engine::Engine& engine, uint64_t seed,
                                          NetMessage::Side side, int arena) {
  const ReplayFile::Header header = ReplayRecorder::HeaderFor(engine, seed);
  NetMessage::Start start;
  start.seed = seed;
  // An open choice is settled by bit 7 of the seed: seed 127 gives 0 and Finger, seed 128 gives 1
  // and Toe. The result is stored in the start, so the guest is told the side and does not work it
  // out.
  start.hostSide = side != NetMessage::Side::Either
                       ? side
                       : ((seed >> 7) & 1 ? NetMessage::Side::Toe : NetMessage::Side::Finger);
  start.arena = arena;
  start.constants = header.constants;
  start.prefs = header.prefs;
  return start;
}

std::unique_ptr<OnlineSession> OnlineSession::Host(Options options, NetMessage::Side side,
                                                   NetMessage::Start start) {
  std::unique_ptr<OnlineSession> session(new OnlineSession(std::move(options)));
  // The options have been moved into the session by now, so the connection is read from options_
  // and not from the emptied parameter.
  session->client_ = OnlineClient::Host(session->options_.connect, KB_VERSION, side);
  // Only a hosting session has hostStart_ set; a joining one leaves it empty and waits for the
  // start to arrive.
  session->hostStart_ = std::move(start);
  return session;
}

std::unique_ptr<OnlineSession> OnlineSession::Join(Options options, std::string code) {
  std::unique_ptr<OnlineSession> session(new OnlineSession(std::move(options)));
  session->client_ = OnlineClient::Join(session->options_.connect, KB_VERSION, std::move(code));
  return session;
}

// The scene handler holds this session's address, so it is removed while the engine still exists;
// the members are destroyed after this body. Without a match there is no engine and nothing to
// remove.
OnlineSession::~OnlineSession() {
  if (run_) run_->engine().sceneLoaded.Remove(this);
}

// Makes the engine, the recorder and the lockstep from one start. If the engine does not start,
// run_ is dropped before Finish, so no replay is tried and the stage goes to Ended, never Playing.
void OnlineSession::Begin(const NetMessage::Start& start, int64_t now) {
  ReplayFile::Contents contents;
  contents.header = HeaderOf(start);
  GameSetupOptions setup = options_.setup;
  CommandLine settings;
  settings.settings = options_.localSettings;
  run_ = std::make_unique<ReplayRun>(std::move(contents), settings, setup, options_.openWindow);
  if (!run_->started()) {
    const std::string error = run_->started().error();
    run_.reset();
    Finish("The match could not start: " + error, NetMessage::ByeReason::Left, now);
    return;
  }
  engine::Engine& engine = run_->engine();
  // The recorder gets a fresh header from the start, so options_.localSettings, which go only to
  // the run, do not appear in it.
  recorder_ = &engine.AddSystem<ReplayRecorder>(engine, HeaderOf(start));
  engine.sceneLoaded.Add(this, [this](int index) {
    if (index == GameMode::kMainMenuScene) wentHome_ = true;
  });
  const bool hostIsFinger = start.hostSide == NetMessage::Side::Finger;
  // Seat 0 is the host. If the host is the finger, seat 0 compares true with true and is the
  // finger, seat 1 false with true and is the toe; if the host is the toe, both answers swap.
  side_ = (client_->seat() == 0) == hostIsFinger ? "finger" : "toe";
  ownInput_.emplace(side_ == "finger");
  lockstep_ = std::make_unique<Lockstep>(client_->seat(), now);
  // The first frame is due at once, and later ones are counted from here.
  nextDue_ = static_cast<double>(now);
  stage_ = Stage::Playing;
  engine::Log::Info("online: the match begins, seed " + std::to_string(start.seed) +
                    ", this side " + side_);
}

void OnlineSession::TakeStartAndMessages(int64_t now, bool arrived, bool reconnected) {
  // The host sends its start when the guest arrives, and again when one of them came back
  // before the guest was seen to have it.
  if (hostStart_ && client_->seat() == 0 && (arrived || (reconnected && !guestStarted_))) {
    client_->SendToPeer(*hostStart_);
    // The host begins from its own copy of what it sent. The two tests keep a repeated send from
    // beginning a second match.
    if (!run_ && !toBegin_) toBegin_ = hostStart_;
  }
  for (auto& body : client_->TakePeerMessages()) {
    if (const auto* start = std::get_if<NetMessage::Start>(&body)) {
      // Only the guest accepts a start, and only the first: one sent again after a reconnection is
      // passed over.
      if (client_->seat() == 1 && !run_ && !toBegin_) toBegin_ = *start;
      continue;
    }
    // Input from the guest shows that it has the start, so later reconnections no longer send it
    // again.
    if (std::holds_alternative<NetMessage::Inputs>(body)) guestStarted_ = true;
    if (lockstep_) {
      lockstep_->Receive(body, now);
    } else if (early_.size() < kMaxEarly) {
      early_.push_back(std::move(body));
    }
  }
  // While held, toBegin_ stays set and the other player's messages go on collecting in early_.
  // They are given to the new lockstep in the order they came; if Begin failed there is no
  // lockstep to take them.
  if (toBegin_ && !holdBegin_) {
    Begin(*toBegin_, now);
    toBegin_.reset();
    if (lockstep_)
      for (auto& body : std::exchange(early_, {})) lockstep_->Receive(body, now);
  }
}

void OnlineSession::FinishOnLockstepEnd(int64_t now) {
  switch (lockstep_->end()) {
    case Lockstep::End::None:
      break;
    case Lockstep::End::Desync: {
      std::string reason = "The two games no longer agree";
      if (const auto& d = lockstep_->desync())
        reason += " (at second " + std::to_string(d->frame / Lockstep::kHashEvery) + ", " +
                  ReplayFile::PartName(d->part) + ")";
      return Finish(reason + ": the match stopped.", NetMessage::ByeReason::Desync, now);
    }
    case Lockstep::End::PeerSilent:
      return Finish("The other player stopped answering: the match ended.",
                    NetMessage::ByeReason::TimedOut, now);
    // The other side has already gone, so no goodbye reason is passed on.
    case Lockstep::End::PeerLeft:
      return Finish("The other player left the match.", std::nullopt, now);
  }
}

void OnlineSession::Tick(int64_t now, std::vector<engine::InputEvent> local) {
  if (stage_ == Stage::Ended) return;
  client_->Poll(now);
  switch (client_->phase()) {
    case OnlineClient::Phase::Refused:
    case OnlineClient::Phase::Unreachable:
      return Finish(client_->problem(), std::nullopt, now);
    default:
      break;
  }
  if (stage_ == Stage::Connecting && client_->phase() == OnlineClient::Phase::InRoom)
    stage_ = Stage::WaitingForPeer;
  const bool arrived = client_->TakeArrived();
  const bool reconnected = client_->TakeReconnected();
  TakeStartAndMessages(now, arrived, reconnected);
  // Checked after the start is handled, so a match begun in this call also plays in it. Only a
  // guest gives up when its peer goes; a host stays in the room for another arrival.
  if (stage_ != Stage::Playing) {
    if (client_->peerGone() && stage_ == Stage::WaitingForPeer && client_->seat() == 1)
      Finish("The other player left the room.", std::nullopt, now);
    return;
  }
  if (reconnected) lockstep_->Resend();
  if (client_->peerGone()) lockstep_->PeerLeft();
  const float middle = static_cast<float>(run_->engine().screen().height) / 2;
  auto own =
      ownInput_->Keep(std::move(local), middle, Page::ShownScreen(run_->engine()) == "waiting");
  // Added to what is already there, because a held-up match may play no frame for many calls and
  // the input must not be lost.
  pending_.insert(pending_.end(), std::make_move_iterator(own.begin()),
                  std::make_move_iterator(own.end()));
  PlayDueFrames(now);
  if (stage_ != Stage::Playing) return;
  // Sent before the HOME check below, so what the last frames produced goes out ahead of the
  // goodbye.
  for (auto& body : lockstep_->Outgoing(now)) client_->SendToPeer(body);
  // HOME on the game-over panel, pressed by either player, takes both games to the menu.
  if (wentHome_)
    return Finish("Back to the menu: the room is closed.", NetMessage::ByeReason::Left, now);
  lockstep_->CheckSilence(now);
  FinishOnLockstepEnd(now);
}

// Runs frames while they are due and their merged input is here. A missing input stops the loop
// without moving nextDue_, so the delay is made up later, a few frames a call.
void OnlineSession::PlayDueFrames(int64_t now) {
  engine::Engine& engine = run_->engine();
  auto* input = engine.GetSystem<engine::Input>();
  for (int played = 0; played < kMaxFramesPerTick && static_cast<double>(now) >= nextDue_;
       ++played) {
    auto frame = lockstep_->NextFrame(now);
    if (!frame) break;
    for (auto& e : *frame) input->Enqueue(std::move(e));
    engine.RunFrame();
    run_->AfterFrame();
    if (!gameOver_) {
      Simulator::MatchResult result = run_->Result();
      if (result.finished) gameOver_ = std::move(result);
    }
    // The frame just run is counted here, as Played has not been called for it yet.
    const int64_t f = lockstep_->frame() + 1;
    if (f % Lockstep::kHashEvery == 0) {
      const auto point = MatchStateHash::Take(engine);
      lockstep_->LocalHash(f, point.parts);
      hashes_.push_back(NetMessage::Hash{f, point.parts});
    }
    // The first frame played in a call takes all the waiting input; further frames in the same
    // call pass an empty list.
    lockstep_->Played(std::exchange(pending_, {}), now);
    nextDue_ += Lockstep::kFrameMillis;
    if (wentHome_) break;
  }
  // With now at 1000 and nextDue_ at 600, the 400 ms are still caught up; with nextDue_ at 400,
  // the 600 ms are given up and the pace restarts at 1000.
  if (static_cast<double>(now) - nextDue_ > kMaxBehind) nextDue_ = static_cast<double>(now);
}

// The first reason given stands, since later calls return at once. The replay is written before
// the room is left, and its name carries the seat so that the two sides' files differ.
void OnlineSession::Finish(std::string reason, std::optional<NetMessage::ByeReason> bye, int64_t) {
  if (stage_ == Stage::Ended) return;
  stage_ = Stage::Ended;
  endReason_ = std::move(reason);
  engine::Log::Info("online: " + endReason_);
  if (lockstep_) {
    char line[160];
    std::snprintf(
        line, sizeof line,
        "online: %lld frames played; round trip %.0f ms, input delay %d frames at the end",
        static_cast<long long>(lockstep_->frame()), lockstep_->roundTrip().value_or(0),
        lockstep_->delay());
    engine::Log::Info(line);
  }
  if (run_ && lockstep_ && !options_.replayFolder.empty()) {
    const std::string who = client_->seat() == 0 ? "host" : "guest";
    const auto file = options_.replayFolder / ("online-" + client_->code() + "-" + who + ".kbr");
    if (const engine::Result<> written = WriteReplay(file); written) {
      replay_ = file;
      engine::Log::Info("online: wrote the replay " + file.string());
    } else {
      engine::Log::Error("online: the replay was not written: " + written.error());
    }
  }
  if (bye)
    client_->Leave(*bye);
  else
    client_->Leave();
}

void OnlineSession::Leave() {
  if (stage_ == Stage::Ended) return;
  // Finish does not use its time argument, so 0 will do.
  Finish("You left the match.", NetMessage::ByeReason::Left, 0);
}

// Starting the recorder on a file and stopping it straight away writes out the match so far.
engine::Result<> OnlineSession::WriteReplay(const std::filesystem::path& file) {
  if (!recorder_) return engine::Failure("no match was played");
  if (engine::Result<> started = recorder_->Start(file); !started) return started;
  return recorder_->Stop();
}

std::string OnlineSession::waitingLine(int64_t now) const {
  if (stage_ != Stage::Playing || !lockstep_ || !lockstep_->waiting(now)) return "";
  return "Waiting for the other player\u2026 " + std::to_string(lockstep_->secondsLeft(now));
}

Simulator::MatchResult OnlineSession::Result() const {
  if (!run_) return {};
  return run_->Result();
}

// A hash at frame 60 with the single part 255 gives [[60,"00000000000000ff"]]. Each part needs 20
// characters with its comma, quotes and end mark, which fits the buffer of 24.
std::string OnlineSession::HashesJson(const std::vector<NetMessage::Hash>& hashes) {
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
