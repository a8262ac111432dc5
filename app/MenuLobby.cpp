/*
 * Runs the menu's side of an online room, from hosting or joining until the session is handed
 * over. Host and Join drop any earlier session before they start their own. BeginFrame then ticks
 * it, and once the session has been ready for long enough it sets matchReady_ and asks the engine
 * to quit, after which TakeSession gives the session away. What the menu shows is worked out
 * afresh from failed_ and session_ on each call.
 */
#include "app/MenuLobby.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "match/GameMode.h"
#include "online/RoomCode.h"

namespace {

// The match is exact, so any other text, "Finger" included, means either side.
NetMessage::Side SideOf(const std::string& text) {
  if (text == "finger") return NetMessage::Side::Finger;
  if (text == "toe") return NetMessage::Side::Toe;
  return NetMessage::Side::Either;
}

}  // namespace

MenuLobby::MenuLobby(engine::Engine& engine, Options options)
    : engine_(engine), options_(std::move(options)) {}

// After TakeSession the pointer is null, so a session that was handed over is not left here.
MenuLobby::~MenuLobby() {
  if (session_) session_->Leave();
}

void MenuLobby::Host(const std::string& side) {
  Cancel();
  hosting_ = true;
  side_ = side;
  if (!options_.relayProblem.empty()) {
    // Set after Cancel, which clears failed_. No session is made, so state() reports Failed.
    failed_ = options_.relayProblem;
    return;
  }
  // The match is made from what this menu holds: its tuning, preferences and arena.
  auto mode = GameMode::Instance();
  const int arena = mode ? mode->arenaIndex : 0;
  if (options_.inRoom) options_.inRoom(true);
  session_ =
      OnlineSession::Host(options_.session, SideOf(side),
                          OnlineSession::StartFor(engine_, options_.seed, SideOf(side), arena));
  session_->HoldBegin(true);
}

void MenuLobby::Join(const std::string& code) {
  Cancel();
  hosting_ = false;
  if (!options_.relayProblem.empty()) {
    failed_ = options_.relayProblem;
    return;
  }
  if (options_.inRoom) options_.inRoom(true);
  joinCode_ = code;
  session_ = OnlineSession::Join(options_.session, code);
  session_->HoldBegin(true);
}

void MenuLobby::Cancel() {
  // Only an existing session is matched by an earlier inRoom(true), so cancelling while idle sends
  // no notice.
  if (session_ && options_.inRoom) options_.inRoom(false);
  if (session_) session_->Leave();
  session_.reset();
  failed_.clear();
  readySince_.reset();
  matchReady_ = false;
}

OnlineLobby::State MenuLobby::state() const {
  // The order of these tests decides what is shown: a failure hides everything else, and a session
  // ready to begin counts as Starting even while its client reconnects.
  if (!failed_.empty()) return State::Failed;
  if (!session_) return State::Idle;
  if (session_->stage() == OnlineSession::Stage::Ended) return State::Failed;
  if (session_->readyToBegin()) return State::Starting;
  if (session_->client().reconnecting()) return State::RelayLost;
  // A guest at this same stage is shown as Connecting.
  if (session_->stage() == OnlineSession::Stage::WaitingForPeer && hosting_) return State::Waiting;
  return State::Connecting;
}

std::string MenuLobby::code() const {
  if (!session_) return "";
  // A guest's code is its own until the relay's welcome says it back.
  const std::string& welcomed = session_->client().code();
  return welcomed.empty() && !hosting_ ? joinCode_ : welcomed;
}

std::string MenuLobby::problem() const {
  if (!failed_.empty()) return failed_;
  return session_ ? session_->endReason() : "";
}

std::optional<std::string> MenuLobby::PastedText() {
  return options_.paste ? options_.paste() : std::nullopt;
}

bool MenuLobby::CopyText(const std::string& text) {
  return options_.copy && options_.copy(text);
}

void MenuLobby::BeginFrame(engine::Engine& engine) {
  if (!session_ || matchReady_) return;
  const int64_t now = options_.now();
  session_->Tick(now, {});
  if (!session_->readyToBegin()) return;
  // The first ready frame fixes the start of the wait. With arrivalShown at 1500 and readiness
  // first seen at 5000, the match begins on the first frame where now is at least 6500.
  if (!readySince_) readySince_ = now;
  if (now - *readySince_ < options_.arrivalShown) return;
  matchReady_ = true;
  engine::Log::Info("online: both players are in room " +
                    RoomCode::Display(session_->client().code()));
  engine.RequestQuit();
}

std::unique_ptr<OnlineSession> MenuLobby::TakeSession() {
  if (!matchReady_) return nullptr;
  matchReady_ = false;
  readySince_.reset();
  // The move leaves session_ null, so a later Cancel neither leaves the session nor calls
  // inRoom(false).
  return std::move(session_);
}
