/*
 * Pairs two game clients in a room and forwards their messages over WebSocket, as asynchronous
 * handlers on one io_context. A Session reads a message and gives it to Impl::Handle, which
 * forwards it to the other seat or opens or enters a room; when the connection ends, Closed leads
 * to Leave, which settles the seat. Rooms, sessions and counters are shared without locks, so one
 * thread must run the io_context and Relay's own methods must not overlap with it. A timer runs
 * Sweep, which ends connections that never entered a room and gives up seats held too long.
 */
#include "online/Relay.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "online/NetMessage.h"
#include "online/RateLimit.h"
#include "online/RoomCode.h"

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

using Bytes = std::shared_ptr<const std::vector<uint8_t>>;
// Remembered wrong-code counters beyond this are not kept: new addresses are refused until the
// counters empty, so a flood of addresses cannot grow the relay's memory.
constexpr size_t kMaxAddresses = 100000;

// The encoded bytes are shared and constant, so a session's queue can keep them alive until its
// asynchronous write has finished.
Bytes Message(const NetMessage::Body& body) {
  return std::make_shared<const std::vector<uint8_t>>(NetMessage::Encode(body));
}

bool SameToken(const NetMessage::Token& a, const NetMessage::Token& b) {
  // Every byte is compared, so the time taken says nothing of where they differ.
  uint8_t diff = 0;
  // A differing bit stays set in diff: 0x41 against 0x43 leaves 0x02, whatever the later bytes
  // are.
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<uint8_t>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

// Must be owned by a shared_ptr before Listen is called, because the accept handler holds a shared
// reference and the timer and sessions hold weak ones.
struct Relay::Impl : std::enable_shared_from_this<Relay::Impl> {
  struct Session;

  // A seat is free (not taken), occupied (taken with a live session) or held for a return (taken
  // with an expired session, counted from lostAt). The session pointer is weak, so a seat does not
  // keep a connection alive.
  struct Seat {
    bool taken = false;
    NetMessage::Token token{};
    std::weak_ptr<Session> session;
    TimePoint lostAt{};
  };
  // Seat 0 is the host's and seat 1 the guest's, which is why 1 - seat is the other player
  // throughout.
  struct Room {
    std::string code;
    std::string gameVersion;
    NetMessage::Side hostSide = NetMessage::Side::Either;
    std::array<Seat, 2> seats;
    bool Connected(int seat) const { return !seats[static_cast<size_t>(seat)].session.expired(); }
  };

  struct Session : std::enable_shared_from_this<Session> {
    // The error_code overloads keep a peer that has already gone from throwing here; its address
    // then stays empty and the first read reports the failure.
    Session(Impl& relay, tcp::socket socket, TimePoint now)
        : owner(relay.weak_from_this()),
          maxBuffered(relay.limits.maxBuffered),
          ws(std::move(socket)),
          rate(relay.limits.messagesPerSecond, relay.limits.messageBurst, now),
          opened(now) {
      beast::error_code error;
      const auto endpoint = beast::get_lowest_layer(ws).socket().remote_endpoint(error);
      if (!error) address = endpoint.address().to_string();
      // A player's input is due on the other side at once: nothing waits to be sent with more.
      beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), error);
    }

    // The opening request is read first, for the headers a trusted proxy adds; then the
    // WebSocket handshake answers it.
    void Run() {
      // A connection that does not finish its HTTP request within five seconds is ended. Each
      // handler captures a shared pointer to the session, so the object lives as long as an
      // operation is pending.
      beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(5));
      http::async_read(beast::get_lowest_layer(ws), buffer, request,
                       [self = shared_from_this()](beast::error_code error, size_t) {
                         if (error) return self->Closed();
                         // The WebSocket stream brings its own timeouts, set in Accept, and the
                         // timer of the TCP stream below must not run beside them.
                         beast::get_lowest_layer(self->ws).expires_never();
                         if (auto relay = self->owner.lock())
                           self->address = relay->ClientAddress(self->address, self->request);
                         self->Accept();
                       });
    }

    void Accept() {
      websocket::stream_base::timeout timeout{};
      timeout.handshake_timeout = std::chrono::seconds(5);
      timeout.idle_timeout = std::chrono::seconds(20);
      // Pings let a quiet but living client stay past the idle limit, as its answer counts as
      // activity; a dead one ends with a read error, which leads to Closed.
      timeout.keep_alive_pings = true;
      ws.set_option(timeout);
      // A longer message fails the read, so it ends the connection without reaching Handle.
      ws.read_message_max(NetMessage::kMaxBytes);
      ws.binary(true);
      ws.async_accept(request, [self = shared_from_this()](beast::error_code error) {
        if (error) return self->Closed();
        self->request = {};
        self->Read();
      });
    }

    // One read is pending at a time: the next starts only after Handle has returned. When Handle
    // refuses the client, no new read starts, which leaves the socket free for Drain.
    void Read() {
      ws.async_read(buffer, [self = shared_from_this()](beast::error_code error, size_t) {
        if (error) return self->Closed();
        if (self->closing) return;
        const auto data = self->buffer.cdata();
        std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data.data()), data.size());
        if (auto relay = self->owner.lock()) relay->Handle(*self, bytes);
        // Only now may the buffer be emptied, since the span given to Handle points into it.
        self->buffer.consume(self->buffer.size());
        if (!self->closing) self->Read();
      });
    }

    void Send(const Bytes& bytes) {
      if (closing) return;
      // The limit itself is allowed: with maxBuffered at 100 and 90 bytes queued, 10 more are
      // taken and 11 more abort the connection.
      if (queued + bytes->size() > maxBuffered) {
        // It does not read what it is sent: nothing more is kept for it.
        engine::Log::Info("relay: closing a connection that reads too slowly");
        Abort();
        return;
      }
      queue.push_back(bytes);
      queued += bytes->size();
      // A WebSocket stream allows one write at a time. A size of 1 means nothing was in flight;
      // otherwise the handler in Write goes on to this message.
      if (queue.size() == 1) Write();
    }

    // The front message stays in the queue while it is written, which keeps its bytes alive and
    // counted in queued.
    void Write() {
      ws.async_write(net::buffer(*queue.front()),
                     [self = shared_from_this()](beast::error_code error, size_t) {
                       if (error) return self->Closed();
                       self->queued -= self->queue.front()->size();
                       self->queue.pop_front();
                       if (!self->queue.empty())
                         self->Write();
                       else if (self->closeWhenSent)
                         self->CloseNow();
                     });
    }

    // Says why and closes once that is sent.
    void Refuse(NetMessage::Refusal reason, std::string detail = {}) {
      // Must come before closing is set, because Send drops everything once it is.
      Send(Message(NetMessage::Refused{reason, std::move(detail)}));
      closing = true;
      closeWhenSent = true;
      // The queue is empty here only when Send kept nothing, so no finished write will come to
      // call CloseNow.
      if (queue.empty()) CloseNow();
    }

    // After a refusal: the client reads why, then the connection ends. No closing handshake
    // is waited for, as a hostile client would never give one: what it still sends is read and
    // thrown away for a moment, so the refusal is not lost to a reset.
    void CloseNow() {
      closing = true;
      auto& stream = beast::get_lowest_layer(ws);
      beast::error_code ignored;
      stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
      // Set once for the whole of Drain, so a client that keeps sending cannot stretch the two
      // seconds.
      stream.expires_after(std::chrono::seconds(2));
      Drain();
    }

    // Reads below the WebSocket layer, so the bytes are not parsed. The loop ends on an error: the
    // client's close, the deadline or an Abort.
    void Drain() {
      beast::get_lowest_layer(ws).async_read_some(
          net::buffer(drain), [self = shared_from_this()](beast::error_code error, size_t) {
            if (!error) return self->Drain();
            self->Abort();
            self->Closed();
          });
    }

    // Only closes the socket. Pending operations then fail in their own handlers and reach Closed
    // later, so rooms and sessions do not change under a caller that is walking them.
    void Abort() {
      closing = true;
      beast::get_lowest_layer(ws).close();
    }

    void Closed() {
      // A read and a write may both fail on the same connection, but Leave must run once.
      if (ended) return;
      ended = true;
      closing = true;
      if (auto relay = owner.lock()) relay->Leave(*this);
    }

    // The relay may be gone while the last handlers of its connections run.
    std::weak_ptr<Impl> owner;
    size_t maxBuffered;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::array<uint8_t, 4096> drain{};
    std::deque<Bytes> queue;
    // The sum of the sizes in queue, including the message being written.
    size_t queued = 0;
    RateLimit rate;
    TimePoint opened;
    std::string address;
    http::request<http::empty_body> request;  // the opening one, until answered
    // Null outside a room. It does not own the room; a room with a connected seat is not Empty, so
    // it is not erased while this points to it.
    Room* room = nullptr;
    int seat = 0;
    bool saidBye = false;
    bool closing = false;
    bool closeWhenSent = false;
    bool ended = false;
  };

  // Members are initialised in the order of their declaration, so this->clock must stay declared
  // before wrongCodes, which calls it. The parameter of the same name has been moved from by then.
  Impl(net::io_context& io, Limits limits, Clock clock)
      : io(io),
        acceptor(io),
        timer(io),
        limits(limits),
        clock(clock ? std::move(clock) : [] { return std::chrono::steady_clock::now(); }),
        wrongCodes(limits.wrongCodesPerSecond, limits.wrongCodeBurst, this->clock()) {
    // Throws (as Listen does) on an address that is not one.
    for (const std::string& proxy : limits.trustedProxies)
      trusted.push_back(net::ip::make_address(proxy));
  }

  // Kept apart from the constructor because Accept needs shared_from_this, which works only once
  // the shared_ptr exists. The calls here throw on failure, so a port that cannot be bound makes
  // the Relay constructor throw. With sweepEvery at zero no timer starts, and sweeping is left to
  // Relay::Sweep.
  void Listen(const std::string& address, uint16_t port) {
    const tcp::endpoint endpoint(net::ip::make_address(address), port);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(net::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(net::socket_base::max_listen_connections);
    Accept();
    if (limits.sweepEvery.count() > 0) Tick();
  }

  void Accept() {
    acceptor.async_accept([self = shared_from_this()](beast::error_code error, tcp::socket socket) {
      if (error) {
        // Stop closes the acceptor, which ends this chain and lets go of its reference to the
        // Impl. Other errors are logged and accepting goes on.
        if (error == net::error::operation_aborted || !self->acceptor.is_open()) return;
        engine::Log::Warning("relay: accept failed: " + error.message());
      } else if (self->sessions.size() >= self->limits.maxConnections) {
        beast::error_code ignored;
        socket.close(ignored);
      } else {
        auto session = std::make_shared<Session>(*self, std::move(socket), self->clock());
        // The map is the lasting owner of a session; Leave takes it out again.
        self->sessions.emplace(session.get(), session);
        session->Run();
      }
      self->Accept();
    });
  }

  void Tick() {
    timer.expires_after(limits.sweepEvery);
    // Held weakly, so a waiting timer does not keep the Impl alive.
    timer.async_wait([weak = weak_from_this()](beast::error_code error) {
      auto self = weak.lock();
      if (error || !self || !self->acceptor.is_open()) return;
      self->Sweep();
      self->Tick();
    });
  }

  // Judges a message in a fixed order: rate, form, then whether the sender is in a room. The rate
  // is checked before parsing, so unreadable and forwarded messages cost a token too.
  void Handle(Session& s, std::span<const uint8_t> bytes) {
    const TimePoint now = clock();
    if (!s.rate.Allow(now)) return s.Refuse(NetMessage::Refusal::TooFast);
    const engine::Result<NetMessage::Body> parsed = NetMessage::Parse(bytes);
    if (!parsed) return s.Refuse(NetMessage::Refusal::BadMessage, parsed.error());
    const NetMessage::Type type = NetMessage::TypeOf(*parsed);
    if (NetMessage::IsPeerMessage(type)) {
      if (!s.room) return s.Refuse(NetMessage::Refusal::BadMessage, "not in a room");
      // Only remembered here: the Bye is still forwarded, and Leave frees the seat when the
      // connection ends.
      if (type == NetMessage::Type::Bye) s.saidBye = true;
      const Seat& other = s.room->seats[static_cast<size_t>(1 - s.seat)];
      // A peer away for now misses it; the clients send again what was not acknowledged.
      if (auto peer = other.session.lock())
        peer->Send(std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()));
      return;
    }
    // Peer messages have returned by now, so a seated client that sends anything else is refused.
    // This also keeps a session from holding two seats.
    if (s.room) return s.Refuse(NetMessage::Refusal::BadMessage, "already in a room");
    if (auto* host = std::get_if<NetMessage::Host>(&*parsed)) return OpenRoom(s, *host);
    if (auto* join = std::get_if<NetMessage::Join>(&*parsed))
      return EnterRoom(s, join->protocol, join->gameVersion, join->code, nullptr, now);
    if (auto* rejoin = std::get_if<NetMessage::Rejoin>(&*parsed))
      return EnterRoom(s, rejoin->protocol, rejoin->gameVersion, rejoin->code, &rejoin->token, now);
    s.Refuse(NetMessage::Refusal::BadMessage, "a relay's message from a client");
  }

  // True means the refusal is already sent and the caller must just return. OnlineClient::Describe
  // looks for the "protocol " prefix, so the two must change together.
  static bool ProtocolRefused(Session& s, uint16_t protocol) {
    if (protocol == NetMessage::kProtocol) return false;
    s.Refuse(NetMessage::Refusal::Version, "protocol " + std::to_string(NetMessage::kProtocol));
    return true;
  }

  void OpenRoom(Session& s, const NetMessage::Host& host) {
    if (ProtocolRefused(s, host.protocol)) return;
    if (rooms.size() >= limits.maxRooms) return s.Refuse(NetMessage::Refusal::Busy);
    std::optional<std::string> code;
    // A clash is one in a hundred million at the most rooms; a few tries always find a free one.
    for (int attempt = 0; attempt < 8 && (!code || rooms.count(*code)); ++attempt)
      code = RoomCode::Generate();
    NetMessage::Token token{};
    // The code is looked up again because the loop may have ended on its eighth draw with a code
    // in use. A failed getentropy must not go on, or the token would not be random.
    if (!code || rooms.count(*code) || getentropy(token.data(), token.size()) != 0) {
      engine::Log::Error("relay: no room code could be drawn");
      return s.Refuse(NetMessage::Refusal::Busy);
    }
    auto room = std::make_unique<Room>();
    room->code = *code;
    room->gameVersion = host.gameVersion;
    room->hostSide = host.side;
    // The session keeps a pointer to the Room. Moving the unique_ptr into the map below leaves the
    // Room at the same place, so the pointer stays good.
    Attach(s, *room, 0, token);
    s.Send(Message(NetMessage::Welcome{*code, 0, token, host.side, false}));
    rooms.emplace(*code, std::move(room));
  }

  // The address a connection from `peer` counts as: the client a trusted proxy names last in
  // X-Forwarded-For (the address that proxy saw), else `peer` itself.
  std::string ClientAddress(const std::string& peer,
                            const http::request<http::empty_body>& request) const {
    beast::error_code error;
    const net::ip::address from = net::ip::make_address(peer, error);
    // The header counts only when the connection itself comes from a listed proxy; otherwise a
    // client could choose the address it is counted under.
    if (error || std::find(trusted.begin(), trusted.end(), from) == trusted.end()) return peer;
    // Several header lines are one list, in order.
    std::string list;
    const auto [first, end] = request.equal_range("X-Forwarded-For");
    for (auto it = first; it != end; ++it)
      list += (list.empty() ? "" : ",") + std::string(it->value());
    // From "a, b" this takes " b", trimmed below to "b". Without a comma the whole list is taken.
    std::string last = list.substr(list.rfind(',') == std::string::npos ? 0 : list.rfind(',') + 1);
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!last.empty() && space(last.front())) last.erase(last.begin());
    while (!last.empty() && space(last.back())) last.pop_back();
    const net::ip::address client = net::ip::make_address(last, error);
    if (error) {
      if (!list.empty())
        engine::Log::Warning("relay: a proxy named no client address it could read: " +
                             list.substr(0, 100));
      return peer;
    }
    // Written back from the parsed form, so different spellings of one address share a counter.
    return client.to_string();
  }

  // Counts a wrong code; false when the guesser is over its allowance.
  bool WrongCodeAllowed(Session& s, TimePoint now) {
    // Only looks, taking no token: EnterRoom takes one from both buckets when the code turns out
    // wrong. A new address gets a full bucket here, even if its code is right, and Sweep removes
    // it again.
    auto it = perAddress.find(s.address);
    if (it == perAddress.end()) {
      if (perAddress.size() >= kMaxAddresses) return false;
      it = perAddress
               .emplace(s.address, RateLimit(limits.wrongCodesPerAddressPerSecond,
                                             limits.wrongCodeAddressBurst, now))
               .first;
    }
    // Both the address and the relay as a whole must have a token left.
    return it->second.Peek(now) && wrongCodes.Peek(now);
  }

  void EnterRoom(Session& s, uint16_t protocol, const std::string& version,
                 const std::string& typed, const NetMessage::Token* token, TimePoint now) {
    if (ProtocolRefused(s, protocol)) return;
    // Checked before looking: past the allowance, a right code is refused as well, or the limit
    // would tell a guesser when it had found one.
    if (!WrongCodeAllowed(s, now)) return s.Refuse(NetMessage::Refusal::Busy);
    // Text that cannot be a code is handled as an unknown one and costs the same.
    const std::optional<std::string> code = RoomCode::Normalize(typed);
    auto it = code ? rooms.find(*code) : rooms.end();
    const auto wrong = [&] {
      // The entry exists, because WrongCodeAllowed has just found or added it.
      perAddress.at(s.address).Allow(now);
      wrongCodes.Allow(now);
      s.Refuse(NetMessage::Refusal::NoRoom);
    };
    if (it == rooms.end()) return wrong();
    Room& room = *it->second;
    // A token means a Rejoin, matched to its seat by the token alone; the version and full-room
    // checks further down are for a Join. A wrong token gets the same answer as an unknown code.
    // The taken flag matters because a freed seat still holds its old token.
    if (token) {
      int seat = -1;
      for (int i = 0; i < 2; ++i)
        if (room.seats[static_cast<size_t>(i)].taken &&
            SameToken(room.seats[static_cast<size_t>(i)].token, *token))
          seat = i;
      if (seat < 0) return wrong();
      if (auto old = room.seats[static_cast<size_t>(seat)].session.lock()) {
        // The player is back before its old connection was seen to drop: the new one counts.
        old->room = nullptr;
        // With its room cleared first, the old session's Leave returns early. Otherwise it would
        // reset the seat that now belongs to the new connection and report the player as lost.
        old->Abort();
      }
      Attach(s, room, seat, *token);
      s.Send(Message(NetMessage::Welcome{room.code, static_cast<uint8_t>(seat), *token,
                                         room.hostSide, room.Connected(1 - seat)}));
      SendToSeat(room, 1 - seat, Message(NetMessage::PeerBack{}));
      return;
    }
    if (version != room.gameVersion)
      return s.Refuse(NetMessage::Refusal::Version, room.gameVersion);
    // A seat held for a dropped guest is still taken, so a newcomer cannot have it until Sweep
    // gives it up.
    if (room.seats[1].taken) return s.Refuse(NetMessage::Refusal::RoomFull);
    NetMessage::Token fresh{};
    if (getentropy(fresh.data(), fresh.size()) != 0) return s.Refuse(NetMessage::Refusal::Busy);
    Attach(s, room, 1, fresh);
    // The host may be away at this moment, in which case the guest is told no peer is present and
    // the PeerArrived below reaches nobody.
    s.Send(Message(NetMessage::Welcome{room.code, 1, fresh, room.hostSide, room.Connected(0)}));
    SendToSeat(room, 0, Message(NetMessage::PeerArrived{}));
  }

  // Links seat and session in both directions; Leave undoes both, and a Rejoin that replaces a
  // session clears the old one's side itself.
  void Attach(Session& s, Room& room, int seat, const NetMessage::Token& token) {
    Seat& place = room.seats[static_cast<size_t>(seat)];
    place.taken = true;
    place.token = token;
    place.session = s.weak_from_this();
    s.room = &room;
    s.seat = seat;
  }

  void SendToSeat(Room& room, int seat, const Bytes& bytes) {
    if (auto peer = room.seats[static_cast<size_t>(seat)].session.lock()) peer->Send(bytes);
  }

  void Leave(Session& s) {
    // `s` may be the last owner of itself: it is erased below, after its room is settled.
    std::shared_ptr<Session> keep = s.shared_from_this();
    sessions.erase(&s);
    Room* room = s.room;
    if (!room) return;
    s.room = nullptr;
    Seat& seat = room->seats[static_cast<size_t>(s.seat)];
    seat.session.reset();
    seat.lostAt = clock();
    // After a Bye the seat is free at once. Otherwise it stays taken, and lostAt starts the time
    // Sweep measures against seatHold.
    if (s.saidBye) seat.taken = false;
    if (Empty(*room)) {
      // Nobody is left to come back to.
      rooms.erase(room->code);
      return;
    }
    SendToSeat(*room, 1 - s.seat,
               Message(s.saidBye ? NetMessage::Body{NetMessage::PeerLeft{}}
                                 : NetMessage::Body{NetMessage::PeerLost{}}));
  }

  // No player in it and no seat kept for one that dropped.
  static bool Empty(const Room& room) {
    for (int i = 0; i < 2; ++i)
      if (room.Connected(i) || room.seats[static_cast<size_t>(i)].taken) return false;
    return true;
  }

  // Also callable through Relay::Sweep. A seat is given up when its holder has been away for
  // seatHold or longer, and the other player then gets PeerLeft in place of the earlier PeerLost.
  void Sweep() {
    const TimePoint now = clock();
    // Gathered first, with shared ownership, so the map is not being walked while connections are
    // aborted.
    std::vector<std::shared_ptr<Session>> silent;
    for (auto& [raw, session] : sessions)
      if (!session->room && !session->closing && now - session->opened >= limits.helloTimeout)
        silent.push_back(session);
    for (auto& session : silent) session->Abort();
    for (auto it = rooms.begin(); it != rooms.end();) {
      Room& room = *it->second;
      for (int i = 0; i < 2; ++i) {
        Seat& seat = room.seats[static_cast<size_t>(i)];
        if (seat.taken && seat.session.expired() && now - seat.lostAt >= limits.seatHold) {
          seat.taken = false;
          SendToSeat(room, 1 - i, Message(NetMessage::PeerLeft{}));
        }
      }
      // A room whose two players both dropped stays until this point, since Leave keeps their
      // seats taken.
      it = Empty(room) ? rooms.erase(it) : std::next(it);
    }
    // A full bucket behaves just like the new one WrongCodeAllowed would make, so forgetting it
    // loses nothing.
    for (auto it = perAddress.begin(); it != perAddress.end();)
      it = it->second.Full(now) ? perAddress.erase(it) : std::next(it);
  }

  // May be called twice, as it is after a signal and again from the destructor. Sessions leave the
  // map only when their handlers run, so the io_context must still run for that.
  void Stop() {
    beast::error_code ignored;
    acceptor.close(ignored);
    timer.cancel();
    std::vector<std::shared_ptr<Session>> all;
    for (auto& [raw, session] : sessions) all.push_back(session);
    for (auto& session : all) session->Abort();
  }

  // Held by reference, so the io_context must outlive the Relay.
  net::io_context& io;
  tcp::acceptor acceptor;
  std::vector<net::ip::address> trusted;  // proxies whose X-Forwarded-For counts
  net::steady_timer timer;
  Limits limits;
  Clock clock;
  RateLimit wrongCodes;
  std::unordered_map<std::string, RateLimit> perAddress;
  std::map<std::string, std::unique_ptr<Room>> rooms;
  std::unordered_map<Session*, std::shared_ptr<Session>> sessions;
};

Relay::Relay(net::io_context& io, const std::string& address, uint16_t port, Limits limits,
             Clock clock)
    : impl_(std::make_shared<Impl>(io, limits, std::move(clock))) {
  impl_->Listen(address, port);
}

// Pending handlers may keep the Impl alive after this; stopping it makes them finish instead of
// starting new work.
Relay::~Relay() {
  impl_->Stop();
}

// Asks the socket, so a Relay made with port 0 reports the port the system chose. The acceptor
// must still be open.
uint16_t Relay::port() const {
  return impl_->acceptor.local_endpoint().port();
}
// Includes rooms kept only for players who dropped and may return.
size_t Relay::rooms() const {
  return impl_->rooms.size();
}
// Includes connections that are closing but whose Closed has not run yet.
size_t Relay::connections() const {
  return impl_->sessions.size();
}
void Relay::Sweep() {
  impl_->Sweep();
}
void Relay::Stop() {
  impl_->Stop();
}

// Expects an address, a colon and a numeric port. The last colon is the separator, so "[a:b]:9000"
// gives "[a:b]" and 9000, and the brackets are then removed. Returns 0 after a signal, 1 when
// listening fails and 2 for a bad proxy address.
int Relay::RunForever(const std::string& listen, const std::vector<std::string>& trustedProxies) {
  const size_t colon = listen.rfind(':');
  std::string address = listen.substr(0, colon);
  if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
    address = address.substr(1, address.size() - 2);
  const int port = std::stoi(listen.substr(colon + 1));
  net::io_context io;
  // Declared after io, so it is destroyed first, while its io_context still exists.
  std::unique_ptr<Relay> relay;
  try {
    // Checked ahead of the constructor, which would throw for the same reason but be reported as a
    // failure to listen.
    for (const std::string& proxy : trustedProxies) {
      beast::error_code error;
      net::ip::make_address(proxy, error);
      if (error) {
        std::fprintf(stderr, "knucklebout: --trust-proxy %s is not an IP address\n", proxy.c_str());
        return 2;
      }
    }
    Limits limits;
    limits.trustedProxies = trustedProxies;
    relay = std::make_unique<Relay>(io, address, static_cast<uint16_t>(port), limits);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "knucklebout: cannot listen on %s: %s\n", listen.c_str(), e.what());
    return 1;
  }
  engine::Log::Info("relay: listening on " + address + ":" + std::to_string(relay->port()));
  net::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](beast::error_code, int) {
    engine::Log::Info("relay: stopping");
    relay->Stop();
  });
  // Returns when no work is left: after a signal, Stop cancels the pending operations and their
  // handlers run out.
  io.run();
  return 0;
}
