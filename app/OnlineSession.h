#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/OwnInput.h"
#include "app/ReplayRun.h"
#include "app/Simulator.h"
#include "engine/core/Result.h"
#include "engine/input/InputEvent.h"
#include "online/Lockstep.h"
#include "online/NetMessage.h"
#include "online/OnlineClient.h"
#include "scenes/GameSetup.h"

class ReplayRecorder;

// One online match as a player's device runs it: its place in the room (OnlineClient), the
// lockstep between the two players (Lockstep) and the match's own engine, made the same on
// both sides from the host's start (seed, tuning, preferences, arena) as a replay's is, and
// entered in the two-player game. Every frame's merged input is recorded, so the match can be
// written as a replay at any time: when the states differ, both sides keep one.
//
// Time is in milliseconds of the caller's clock; nothing waits.
class OnlineSession {
 public:
  enum class Stage { Connecting, WaitingForPeer, Playing, Ended };

  struct Options {
    OnlineClient::Connect connect;
    GameSetupOptions setup;              // the match engine's services; its data folder is its own
    std::filesystem::path replayFolder;  // where the replay of a match goes
    ReplayRun::OpenWindow openWindow;    // for a match played in a window
    // Tuning written over the host's in this side's engine only (NAME=VALUE, as --set): the two
    // games then differ, as two builds that round differently would. For trying the desync
    // path; the replay keeps the host's tuning.
    std::vector<std::pair<std::string, std::string>> localSettings;
  };

  // The host's start as the running engine stands: its tuning and preferences, `seed`, and
  // the host's side (Either is drawn from the seed).
  static NetMessage::Start StartFor(engine::Engine& engine, uint64_t seed, NetMessage::Side side,
                                    int arena);

  // Opens a room; the match begins with `start` once the other player arrives.
  static std::unique_ptr<OnlineSession> Host(Options options, NetMessage::Side side,
                                             NetMessage::Start start);
  static std::unique_ptr<OnlineSession> Join(Options options, std::string code);
  ~OnlineSession();
  OnlineSession(const OnlineSession&) = delete;
  OnlineSession& operator=(const OnlineSession&) = delete;

  // Polls the network and plays the frames due by `now` whose input is here. `local` is this
  // player's input since the last call (only what this player's side may do is kept).
  void Tick(int64_t now, std::vector<engine::InputEvent> local);
  // Leaves the room (the other player is told).
  void Leave();
  // While held, a match that could begin waits (its engine is not made): the caller has an
  // engine of its own running on this thread that must go first.
  void HoldBegin(bool hold) { holdBegin_ = hold; }
  bool readyToBegin() const { return toBegin_.has_value(); }

  Stage stage() const { return stage_; }
  const OnlineClient& client() const { return *client_; }
  // The side this player runs, once the match has started ("finger" or "toe").
  const std::string& side() const { return side_; }
  // Once playing: the match's engine and the lockstep.
  engine::Engine* engine() { return run_ ? &run_->engine() : nullptr; }
  const Lockstep* lockstep() const { return lockstep_.get(); }
  // Why the match ended, as a player reads it ("" while it goes on).
  const std::string& endReason() const { return endReason_; }
  // The replay written when the match ended, if one was.
  const std::optional<std::filesystem::path>& replay() const { return replay_; }
  // The line shown over a held-up match: "Waiting for the other player… 12", or "".
  std::string waitingLine(int64_t now) const;
  // The match as it stands, in the simulator's terms.
  Simulator::MatchResult Result() const;
  // The match as it stood at the end of the frame its game-over panel came up.
  const std::optional<Simulator::MatchResult>& gameOver() const { return gameOver_; }
  // Every state hash taken (one a second), in order.
  const std::vector<NetMessage::Hash>& hashes() const { return hashes_; }
  // Hashes as JSON for a page or a script to compare: [[frame, "16 hex digits", ...], ...] (as
  // text: a JavaScript number cannot hold 64 bits).
  static std::string HashesJson(const std::vector<NetMessage::Hash>& hashes);

  // Writes the match so far as a replay into `file`.
  [[nodiscard]] engine::Result<> WriteReplay(const std::filesystem::path& file);

 private:
  // The host's start sent when the guest arrives (or came back before it had it), the peer's
  // messages taken, and the match begun once its start is in.
  void TakeStartAndMessages(int64_t now, bool arrived, bool reconnected);
  // Ends the session when the lockstep has ended the match, saying why.
  void FinishOnLockstepEnd(int64_t now);
  explicit OnlineSession(Options options) : options_(std::move(options)) {}
  void Begin(const NetMessage::Start& start, int64_t now);
  void PlayDueFrames(int64_t now);
  void Finish(std::string reason, std::optional<NetMessage::ByeReason> bye, int64_t now);

  Options options_;
  std::unique_ptr<OnlineClient> client_;
  std::optional<NetMessage::Start> hostStart_;  // the host's, until sent and seen
  bool guestStarted_ = false;                   // the host has heard the guest's input
  std::unique_ptr<ReplayRun> run_;
  ReplayRecorder* recorder_ = nullptr;
  std::unique_ptr<Lockstep> lockstep_;
  std::vector<engine::InputEvent> pending_;
  std::optional<OwnInput> ownInput_;  // once the side is known
  double nextDue_ = 0;
  bool wentHome_ = false;
  bool holdBegin_ = false;
  std::optional<NetMessage::Start> toBegin_;
  // The other player's messages that came before this side's match began.
  std::vector<NetMessage::Body> early_;
  Stage stage_ = Stage::Connecting;
  std::string side_;
  std::string endReason_;
  std::optional<std::filesystem::path> replay_;
  std::vector<NetMessage::Hash> hashes_;
  std::optional<Simulator::MatchResult> gameOver_;
};
