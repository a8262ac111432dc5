/*
 * Keeps one player seated in a relay room, driven wholly by the caller's calls to Poll. Host and
 * Join store an opening message and Open sends it; the relay's Welcome then supplies the code and
 * token that turn later calls of Open into a Rejoin. Poll feeds each parsed message to Handle,
 * which either updates the room state or queues the other player's message, and only afterwards
 * looks at whether the transport has closed.
 */
#include "online/OnlineClient.h"

#include <cctype>

#include "engine/core/Log.h"
#include "online/RoomCode.h"

std::unique_ptr<OnlineClient> OnlineClient::Host(Connect connect, std::string gameVersion,
                                                 NetMessage::Side side) {
  // The constructor is private, so make_unique cannot reach it. It gets a copy of gameVersion
  // because the next line moves the original into the opening message.
  std::unique_ptr<OnlineClient> client(new OnlineClient(std::move(connect), gameVersion));
  client->opening_ = NetMessage::Host{NetMessage::kProtocol, std::move(gameVersion), side};
  client->Open();
  return client;
}

std::unique_ptr<OnlineClient> OnlineClient::Join(Connect connect, std::string gameVersion,
                                                 std::string code) {
  std::unique_ptr<OnlineClient> client(new OnlineClient(std::move(connect), gameVersion));
  client->opening_ = NetMessage::Join{NetMessage::kProtocol, std::move(gameVersion), code};
  client->Open();
  return client;
}

// Replaces the transport, so whatever the old one still had queued is not carried over. The
// message can be sent at once because NetTransport queues it until the connection is open.
void OnlineClient::Open() {
  transport_ = connect_();
  if (!welcomed_) {
    transport_->Send(NetMessage::Encode(*opening_));
  } else {
    transport_->Send(
        NetMessage::Encode(NetMessage::Rejoin{NetMessage::kProtocol, gameVersion_, code_, token_}));
  }
}

std::string OnlineClient::Describe(const NetMessage::Refused& refused,
                                   const std::string& ourVersion) {
  using R = NetMessage::Refusal;
  switch (refused.reason) {
    case R::Version:
      // The relay's ProtocolRefused writes its detail as "protocol 1"; otherwise the detail is the
      // game version of the room.
      if (refused.detail.rfind("protocol ", 0) == 0)
        return "This relay speaks another version of online play. Update the game.";
      return "The other player's game is version " + refused.detail + " and yours is " +
             ourVersion + ": both need the same version.";
    case R::NoRoom:
      return "No room has that code. Check it with the other player.";
    case R::RoomFull:
      return "That room already has two players.";
    case R::Busy:
      return "The relay is busy. Try again in a minute.";
    case R::BadMessage:
      return "The relay did not understand this game (" + refused.detail + ").";
    case R::TooFast:
      return "The relay closed the connection: too much was sent.";
  }
  return "The relay refused the connection.";
}

void OnlineClient::Poll(int64_t now) {
  if (phase_ == Phase::Closed || phase_ == Phase::Refused || phase_ == Phase::Unreachable) return;
  transport_->Poll();
  for (auto& bytes : transport_->Receive()) {
    engine::Result<NetMessage::Body> parsed = NetMessage::Parse(bytes);
    if (!parsed) {
      engine::Log::Warning("online: a message that does not read: " + parsed.error());
      continue;
    }
    Handle(*parsed);
    // Handle has just closed the transport; going on to the check below could turn Refused into
    // Unreachable.
    if (phase_ == Phase::Refused) return;
  }
  if (transport_->state() != NetTransport::State::Closed) return;
  if (!welcomed_) {
    phase_ = Phase::Unreachable;
    // The transport's reason is already a clause about the relay ("cannot reach the relay:
    // Connection refused"): the player reads it as a sentence.
    problem_ =
        transport_->error().empty() ? "The relay closed the connection" : transport_->error();
    // The fallback text above keeps problem_ from being empty here, and toupper needs a value in
    // the range of unsigned char.
    problem_[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem_[0])));
    problem_ += ".";
    engine::Log::Warning("online: " + transport_->error());
    return;
  }
  // Seated before: back into the seat, once a second.
  phase_ = Phase::Connecting;
  // With the last attempt at 5000, a poll at 5999 waits and one at 6000 connects.
  if (now - lastAttempt_ < kReconnectEvery) return;
  lastAttempt_ = now;
  engine::Log::Info("online: the connection dropped (" + transport_->error() +
                    "); connecting again");
  Open();
}

void OnlineClient::Handle(const NetMessage::Body& body) {
  using T = NetMessage::Type;
  const T type = NetMessage::TypeOf(body);
  if (NetMessage::IsPeerMessage(type)) {
    inbox_.push_back(body);
    return;
  }
  switch (type) {
    case T::Welcome: {
      const auto& welcome = std::get<NetMessage::Welcome>(body);
      // Tested before welcomed_ is set, so the first welcome does not count as a return.
      if (welcomed_) reconnected_ = true;
      welcomed_ = true;
      code_ = welcome.code;
      seat_ = welcome.seat;
      token_ = welcome.token;
      hostSide_ = welcome.hostSide;
      // A guest learns here that the host is present, since PeerArrived goes to the host's seat.
      // peerPresent_ survives a drop, so coming back to the same peer does not raise arrived_
      // again.
      if (welcome.peerPresent && !peerPresent_) arrived_ = true;
      peerPresent_ = welcome.peerPresent;
      phase_ = Phase::InRoom;
      engine::Log::Info("online: in room " + RoomCode::Display(code_) + " as the " +
                        (seat_ == 0 ? "host" : "guest"));
      break;
    }
    case T::PeerArrived:
      peerPresent_ = true;
      arrived_ = true;
      break;
    case T::PeerBack:
      peerPresent_ = true;
      reconnected_ = true;
      break;
    case T::PeerLost:
      peerPresent_ = false;
      break;
    case T::PeerLeft:
      peerPresent_ = false;
      peerGone_ = true;
      break;
    case T::Refused: {
      const auto& refused = std::get<NetMessage::Refused>(body);
      problem_ = Describe(refused, gameVersion_);
      engine::Log::Warning("online: the relay refused: " + problem_);
      // Final even for a player seated before: Poll returns at once in this phase, so no further
      // Rejoin is sent.
      phase_ = Phase::Refused;
      transport_->Close();
      break;
    }
    default:
      break;
  }
}

// Without a seat the message is discarded, not stored; TakeReconnected tells the caller when to
// send again.
void OnlineClient::SendToPeer(const NetMessage::Body& body) {
  if (transport_ && phase_ == Phase::InRoom) transport_->Send(NetMessage::Encode(body));
}

// The Bye makes the relay free the seat; a close without it counts as a drop, and the seat is held
// for a return.
void OnlineClient::Leave(NetMessage::ByeReason reason) {
  if (phase_ == Phase::Closed) return;
  if (phase_ == Phase::InRoom) {
    transport_->Send(NetMessage::Encode(NetMessage::Bye{reason}));
    // What is queued goes out before the close, as far as the connection lets it now.
    transport_->Poll();
  }
  if (transport_) transport_->Close();
  phase_ = Phase::Closed;
}
