#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace boost::asio {
class io_context;
}

// The relay of online play: pairs two clients by room code and forwards what one player sends
// the other, over WebSocket. It runs no match and keeps nothing between rooms, so rooms can be
// spread over many relays by their code.
//
// Hostile clients get nothing: codes come from the system's cryptographic source (RoomCode),
// wrong codes are rate-limited, a room holds two players, and every connection has limits on
// its message size, message rate and the bytes waiting to be sent to it; breaking one closes
// that connection only. A room takes at most two connections' buffers, so its memory is
// bounded (see Limits).
//
// Everything runs on the io_context it is given, on the thread that runs it.
class Relay {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Clock = std::function<TimePoint()>;

  struct Limits {
    // Per connection: messages a second and the burst allowed above it. A match sends 60
    // inputs, 4 pings and one hash a second.
    double messagesPerSecond = 100;
    double messageBurst = 200;
    // Bytes queued for a connection that reads too slowly; beyond it the connection is closed.
    size_t maxBuffered = 64 * 1024;
    size_t maxRooms = 10000;
    size_t maxConnections = 25000;
    // Wrong codes, in all and per address (see RoomCode for what they buy a guesser).
    double wrongCodesPerSecond = 20;
    double wrongCodeBurst = 40;
    double wrongCodesPerAddressPerSecond = 1;
    double wrongCodeAddressBurst = 5;
    // A connection that has not asked for a room by then is closed.
    std::chrono::milliseconds helloTimeout{10000};
    // A player whose connection dropped keeps the seat this long (the match's own limit is
    // 15 s of silence).
    std::chrono::milliseconds seatHold{20000};
    // How often the relay looks for expired seats and silent connections; 0 leaves it to
    // Sweep calls (tests).
    std::chrono::milliseconds sweepEvery{1000};
    // Proxies in front of the relay (IP addresses, as the operator sets them): a connection
    // from one of these is counted as the client its X-Forwarded-For names last (what that
    // proxy saw). Anyone else's header is ignored, or any client could pick its own address
    // and dodge the per-address limit. Empty: every connection is its own address.
    std::vector<std::string> trustedProxies;
  };

  // Listens on `address`:`port` (port 0: any free port). Throws when it cannot.
  Relay(boost::asio::io_context& io, const std::string& address, uint16_t port, Limits limits,
        Clock clock = {});
  ~Relay();
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  uint16_t port() const;
  size_t rooms() const;
  size_t connections() const;
  // Frees seats held too long and closes connections that never asked for a room.
  void Sweep();
  // Stops listening and closes every connection.
  void Stop();

  // `knucklebout --relay`: serves on `listen` ("ADDRESS:PORT") until interrupted, behind the
  // proxies `trustedProxies` names (see Limits). Exit code.
  static int RunForever(const std::string& listen,
                        const std::vector<std::string>& trustedProxies = {});

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};
