#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Result.h"
#include "engine/input/InputEvent.h"

// The messages of online play, as one WebSocket binary message each. Little-endian; the first
// byte is the type. Clients speak to the relay with the first group, the relay answers with the
// second, and the third goes from one player to the other through the relay, which checks it
// and forwards it unchanged.
//
// The opening messages (Host, Join, Rejoin) begin with the protocol number and the game version,
// read before anything else, so a client of another protocol is still understood well enough to
// be told so.
class NetMessage {
 public:
  static constexpr uint16_t kProtocol = 1;
  // Nothing longer is read: a WebSocket message beyond it closes the connection (bytes). The
  // match's start, with the host's whole tuning and preferences, is the largest, some 5 KB.
  static constexpr size_t kMaxBytes = 32 * 1024;
  // Per frame of input, and frames per Inputs message (one second at 60 frames a second).
  static constexpr size_t kMaxEventsPerFrame = 32;
  static constexpr size_t kMaxFrames = 60;
  static constexpr size_t kMaxText = 64;             // a version, a code, a reason's detail
  static constexpr size_t kMaxSettings = 24 * 1024;  // tuning and preferences, each
  static constexpr size_t kTokenBytes = 16;

  enum class Type : uint8_t {
    Host = 1,
    Join = 2,
    Rejoin = 3,
    Welcome = 16,
    PeerArrived = 17,
    PeerLost = 18,
    PeerBack = 19,
    PeerLeft = 20,
    Refused = 21,
    Start = 32,
    Inputs = 33,
    Hash = 34,
    Ping = 35,
    Pong = 36,
    Bye = 37,
  };

  // Which side a player runs. The host may leave it to chance (Either), drawn at the start.
  enum class Side : uint8_t { Finger = 0, Toe = 1, Either = 2 };

  enum class Refusal : uint8_t {
    Version = 1,   // another protocol or game version; `detail` names the one wanted
    NoRoom = 2,    // no room has that code
    RoomFull = 3,  // two players are in it already
    Busy = 4,      // the relay holds all the rooms it can, or too many wrong codes were tried
    BadMessage = 5,
    TooFast = 6,  // over the message rate or buffered bytes
  };

  // Why a player ends the match (Bye), as the other side is told.
  enum class ByeReason : uint8_t { Left = 1, Desync = 2, TimedOut = 3 };

  using Token = std::array<uint8_t, kTokenBytes>;

  struct Host {
    uint16_t protocol = kProtocol;
    std::string gameVersion;
    Side side = Side::Either;
  };
  struct Join {
    uint16_t protocol = kProtocol;
    std::string gameVersion;
    std::string code;
  };
  // Back into one's seat after a dropped connection.
  struct Rejoin {
    uint16_t protocol = kProtocol;
    std::string gameVersion;
    std::string code;
    Token token{};
  };
  struct Welcome {
    std::string code;
    uint8_t seat = 0;  // 0 the host, 1 the guest
    Token token{};
    Side hostSide = Side::Either;
    bool peerPresent = false;
  };
  struct PeerArrived {};
  struct PeerLost {};  // its connection dropped; its seat is kept for a while
  struct PeerBack {};
  struct PeerLeft {};  // gone for good
  struct Refused {
    Refusal reason = Refusal::BadMessage;
    std::string detail;
  };
  // The host's match: what both engines start from.
  struct Start {
    uint64_t seed = 0;
    Side hostSide = Side::Finger;  // Finger or Toe, drawn when the host left it open
    int32_t arena = 0;
    std::string constants;  // GameConstants as JSON text
    std::string prefs;      // the host's preference file
  };
  // Frames [first, first + frames.size()) of the sender's input; `ack` the last frame of the
  // receiver's input the sender has (every frame up to it).
  struct Inputs {
    int64_t first = 0;
    int64_t ack = 0;
    std::vector<std::vector<engine::InputEvent>> frames;
  };
  struct Hash {
    int64_t frame = 0;
    std::array<uint64_t, 5> parts{};
  };
  struct Ping {
    uint32_t millis = 0;
  };
  struct Pong {
    uint32_t millis = 0;  // the ping's, sent back
  };
  struct Bye {
    ByeReason reason = ByeReason::Left;
  };

  using Body = std::variant<Host, Join, Rejoin, Welcome, PeerArrived, PeerLost, PeerBack, PeerLeft,
                            Refused, Start, Inputs, Hash, Ping, Pong, Bye>;

  static std::vector<uint8_t> Encode(const Body& body);
  // Reads one whole message; anything left over, out of range or over a limit is refused with a
  // short phrase naming the problem. An opening message of another protocol reads as far as its
  // version, with the rest empty.
  [[nodiscard]] static engine::Result<Body> Parse(std::span<const uint8_t> bytes);

  static Type TypeOf(const Body& body);
  // A message one player sends the other, which the relay forwards.
  static bool IsPeerMessage(Type type) { return static_cast<uint8_t>(type) >= 32; }
  // Only the kinds of input a player's device makes cross the network (no scripted axes).
  static bool IsPlayerInput(const engine::InputEvent& event);
};
