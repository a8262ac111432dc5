#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "online/NetMessage.h"
#include "online/NetTransport.h"

// One player's place in a room of the relay: opens or joins the room, passes the other player's
// messages on, and when the connection drops, connects again and takes its seat back (once a
// second, until the caller gives up).
class OnlineClient {
 public:
  using Connect = std::function<std::unique_ptr<NetTransport>()>;

  enum class Phase {
    Connecting,   // to the relay, or into the room
    InRoom,       // seated; see peerPresent()
    Refused,      // the relay said no: see problem()
    Unreachable,  // the relay could not be reached at all
    Closed,       // left
  };

  static constexpr int64_t kReconnectEvery = 1000;  // ms

  // Opens a room; the code comes with the relay's welcome.
  static std::unique_ptr<OnlineClient> Host(Connect connect, std::string gameVersion,
                                            NetMessage::Side side);
  static std::unique_ptr<OnlineClient> Join(Connect connect, std::string gameVersion,
                                            std::string code);

  // Does the I/O that is ready: relay messages are handled, the other player's are kept for
  // TakePeerMessages.
  void Poll(int64_t now);
  std::vector<NetMessage::Body> TakePeerMessages() { return std::exchange(inbox_, {}); }
  void SendToPeer(const NetMessage::Body& body);
  // Says goodbye to the other player (when seated) and closes.
  void Leave(NetMessage::ByeReason reason = NetMessage::ByeReason::Left);

  Phase phase() const { return phase_; }
  const std::string& code() const { return code_; }
  int seat() const { return seat_; }
  NetMessage::Side hostSide() const { return hostSide_; }
  bool peerPresent() const { return peerPresent_; }
  // The other player left the room for good (or its seat expired).
  bool peerGone() const { return peerGone_; }
  // Seated once, but the connection dropped: connecting again (the relay is not answering).
  bool reconnecting() const { return welcomed_ && phase_ == Phase::Connecting; }
  // A player's sentence for a refusal or an unreachable relay.
  const std::string& problem() const { return problem_; }
  // True once after each return to the seat, or the other player's: what was not acknowledged
  // must go again.
  bool TakeReconnected() { return std::exchange(reconnected_, false); }
  // True once after the other player arrived.
  bool TakeArrived() { return std::exchange(arrived_, false); }

  static std::string Describe(const NetMessage::Refused& refused, const std::string& ourVersion);

 private:
  OnlineClient(Connect connect, std::string gameVersion)
      : connect_(std::move(connect)), gameVersion_(std::move(gameVersion)) {}
  void Open();
  void Handle(const NetMessage::Body& body);

  Connect connect_;
  std::string gameVersion_;
  std::unique_ptr<NetTransport> transport_;
  std::optional<NetMessage::Body> opening_;  // Host or Join, until welcomed
  Phase phase_ = Phase::Connecting;
  std::string code_;
  int seat_ = 0;
  NetMessage::Token token_{};
  bool welcomed_ = false;
  NetMessage::Side hostSide_ = NetMessage::Side::Either;
  bool peerPresent_ = false;
  bool peerGone_ = false;
  bool reconnected_ = false;
  bool arrived_ = false;
  int64_t lastAttempt_ = 0;
  std::string problem_;
  std::vector<NetMessage::Body> inbox_;
};
