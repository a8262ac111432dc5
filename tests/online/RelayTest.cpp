/*
 * Runs a real relay on loopback and talks to it through real WebSocket clients, with both ends on
 * one io_context and one thread, so nothing moves on the network until a test pumps. A test sends
 * openings or game messages, pumps until the expected answer or close is seen, then checks what
 * each client has collected. There are two clocks: pumping is bounded by real time, while the
 * relay reads the fixture's `now`, which stands still until a test adds to it. Tests about holds
 * and timeouts therefore move `now` and then call Sweep themselves.
 */
#include "online/Relay.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "online/NetMessage.h"
#include "online/WebSocketTransport.h"

namespace {

using M = NetMessage;
using namespace std::chrono_literals;

// A client of the relay on the test's io_context, keeping what it is sent.
struct Client {
  Client(boost::asio::io_context& io, uint16_t port)
      : Client(io, "127.0.0.1:" + std::to_string(port)) {}
  Client(boost::asio::io_context& io, const std::string& address) : transport(io, address) {}

  // Tests call this right after making the client, before the connection can have opened, so they
  // count on the transport keeping early messages until it does.
  void Send(const M::Body& body) { transport.Send(M::Encode(body)); }
  // Moves what has arrived to the end of `got`, in order. It has to return void for ASSERT_TRUE,
  // which on a message that does not parse leaves this function only, not the test that called it.
  void Collect() {
    for (auto& bytes : transport.Receive()) {
      auto parsed = M::Parse(bytes);
      ASSERT_TRUE(parsed) << parsed.error();
      got.push_back(std::move(*parsed));
    }
  }
  // The newest message of type T since the client was made, or null. The pointer goes into `got`,
  // so a later Last or Count on the same client may invalidate it by growing the vector. An old
  // message is found again each time: to wait for a second one of a kind, use Count.
  template <class T>
  const T* Last() {
    Collect();
    for (auto it = got.rbegin(); it != got.rend(); ++it)
      if (auto* m = std::get_if<T>(&*it)) return m;
    return nullptr;
  }
  // Counts over the client's whole history; nothing is taken out of `got`, so the number never
  // falls.
  template <class T>
  int Count() {
    Collect();
    int n = 0;
    for (auto& body : got) n += std::holds_alternative<T>(body);
    return n;
  }
  // Messages received before the close can still be collected afterwards; the tests that wait for
  // this and then read the Refused rely on it.
  bool closed() const { return transport.state() == NetTransport::State::Closed; }

  WebSocketTransport transport;
  std::vector<M::Body> got;
};

class RelayTest : public ::testing::Test {
 protected:
  RelayTest() { Start({}); }

  // Replaces the relay with one under the given limits. Port 0 lets the system pick a free port,
  // so clients must ask relay->port() again. Whatever sweepEvery the caller set is overwritten
  // with 0, as the tests choose the moment of each sweep.
  void Start(Relay::Limits limits) {
    limits.sweepEvery = 0ms;
    relay = std::make_unique<Relay>(io, "127.0.0.1", 0, limits, [this] { return now; });
  }

  // Runs the io_context until `done` holds; false when it does not within 10 s, a bound for
  // a fault that would otherwise hang, not a measure.
  template <class Done>
  bool PumpUntil(Done done) {
    // Real time on purpose: `now` does not move during a pump, so a bound on it would never run
    // out.
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      // Runs at most one handler, or waits up to 5 ms for one, so `done` is looked at again after
      // each handler.
      io.run_one_for(5ms);
    }
    return true;
  }

  // Returns before the connection is open. The port is read at the call, so after Start the client
  // goes to the new relay.
  std::unique_ptr<Client> Connect() { return std::make_unique<Client>(io, relay->port()); }

  // A host and a guest in one room.
  struct Room {
    std::unique_ptr<Client> host, guest;
    std::string code;
  };
  // The host goes first because the guest needs the code from its Welcome. Returning only once the
  // guest is welcomed and the host has heard of it means tests start with both sides settled. The
  // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  Room OpenRoom() {
    Room room{Connect(), Connect(), ""};
    room.host->Send(M::Host{M::kProtocol, "1.0", M::Side::Finger});
    EXPECT_TRUE(PumpUntil([&] { return room.host->Last<M::Welcome>() != nullptr; }));
    room.code = room.host->Last<M::Welcome>()->code;
    room.guest->Send(M::Join{M::kProtocol, "1.0", room.code});
    EXPECT_TRUE(PumpUntil(
        [&] { return room.guest->Last<M::Welcome>() && room.host->Last<M::PeerArrived>(); }));
    return room;
  }

  // Declared before the relay so that it is destroyed after it; the clients are locals of the
  // tests and go before both.
  boost::asio::io_context io;
  // The relay sees a change the next time it calls the clock given in Start, so long holds cost no
  // real time.
  Relay::TimePoint now = Relay::TimePoint{} + 1000s;
  std::unique_ptr<Relay> relay;
  engine::LogCapture log;
};

TEST_F(RelayTest, PairsTwoPlayersByCodeAndForwardsTheirMessages) {
  Room room = OpenRoom();
  // These two references point into the clients' `got`, so they are read before the next Last
  // collects more.
  const M::Welcome& host = *room.host->Last<M::Welcome>();
  const M::Welcome& guest = *room.guest->Last<M::Welcome>();
  EXPECT_EQ(host.seat, 0);
  // The host was welcomed while alone; it learns of the guest from PeerArrived instead.
  EXPECT_FALSE(host.peerPresent);
  EXPECT_EQ(guest.seat, 1);
  EXPECT_EQ(guest.code, host.code);
  EXPECT_EQ(guest.hostSide, M::Side::Finger);
  EXPECT_TRUE(guest.peerPresent);
  // A token is what a Rejoin shows to get its seat back, so the two seats must not share one.
  EXPECT_NE(guest.token, host.token);

  room.host->Send(M::Ping{42});
  room.guest->Send(M::Hash{60, {1, 2, 3, 4, 5}});
  ASSERT_TRUE(PumpUntil([&] { return room.guest->Last<M::Ping>() && room.host->Last<M::Hash>(); }));
  EXPECT_EQ(room.guest->Last<M::Ping>()->millis, 42u);
  EXPECT_EQ(room.host->Last<M::Hash>()->parts[4], 5u);
  EXPECT_EQ(relay->rooms(), 1u);
}

TEST_F(RelayTest, ATransportReachesTheRelayByItsNumbersOrByName) {
  const std::string port = std::to_string(relay->port());
  for (const std::string& address : {"127.0.0.1:" + port, "localhost:" + port}) {
    Client client(io, address);
    client.Send(M::Host{M::kProtocol, "1.0", M::Side::Finger});
    // Waiting for the close as well makes a failed connection show its error at once, not after
    // the 10 s bound.
    ASSERT_TRUE(PumpUntil([&] { return client.Last<M::Welcome>() || client.closed(); })) << address;
    EXPECT_TRUE(client.Last<M::Welcome>()) << address << ": " << client.transport.error();
  }
  // Numbers with a port that is not one still go to the resolver, which says why.
  Client nowhere(io, "127.0.0.1:no-port");
  ASSERT_TRUE(PumpUntil([&] { return nowhere.closed(); }));
  EXPECT_TRUE(nowhere.transport.error().starts_with("cannot find the relay: "))
      << nowhere.transport.error();
}

TEST_F(RelayTest, RefusesAThirdPlayerAWrongCodeAndAnotherVersion) {
  Room room = OpenRoom();
  // Each opening is wrong in one respect. A Version refusal carries in its detail what would have
  // fitted: the room's game version, or the relay's protocol number. The last case has the right
  // code but not the seat's token, and gets the same answer as a wrong code.
  const struct {
    const char* what;
    M::Body opening;
    M::Refusal reason;
    std::string detail;
  } cases[] = {
      {"a third player", M::Join{M::kProtocol, "1.0", room.code}, M::Refusal::RoomFull, ""},
      {"a wrong code", M::Join{M::kProtocol, "1.0", "22222222"}, M::Refusal::NoRoom, ""},
      {"another game version", M::Join{M::kProtocol, "2.0", room.code}, M::Refusal::Version, "1.0"},
      {"another protocol", M::Join{M::kProtocol + 1, "1.0", room.code}, M::Refusal::Version,
       "protocol " + std::to_string(M::kProtocol)},
      {"a stolen seat", M::Rejoin{M::kProtocol, "1.0", room.code, {}}, M::Refusal::NoRoom, ""},
  };
  for (const auto& c : cases) {
    auto client = Connect();
    client->Send(c.opening);
    ASSERT_TRUE(PumpUntil([&] { return client->closed(); })) << c.what;
    const M::Refused* refused = client->Last<M::Refused>();
    ASSERT_TRUE(refused) << c.what;
    EXPECT_EQ(refused->reason, c.reason) << c.what;
    // An empty detail in the table means it is not checked, not that it must be empty.
    if (!c.detail.empty()) {
      EXPECT_EQ(refused->detail, c.detail) << c.what;
    }
  }
  // The room's players noticed nothing.
  room.host->Send(M::Ping{1});
  ASSERT_TRUE(PumpUntil([&] { return room.guest->Last<M::Ping>() != nullptr; }));
  EXPECT_EQ(room.host->Count<M::PeerLost>(), 0);
}

TEST_F(RelayTest, ABadMessageOrAFloodClosesThatConnectionOnly) {
  Room one = OpenRoom();
  Room two = OpenRoom();
  // A message that does not read, and a flood far over the rate.
  one.guest->transport.Send({static_cast<uint8_t>(M::Type::Inputs), 1, 2});
  for (int i = 0; i < 1000; ++i) two.guest->Send(M::Ping{static_cast<uint32_t>(i)});
  EXPECT_TRUE(PumpUntil([&] { return one.guest->closed(); }));
  ASSERT_TRUE(PumpUntil([&] { return two.guest->closed(); }));
  EXPECT_EQ(one.guest->Last<M::Refused>()->reason, M::Refusal::BadMessage);
  EXPECT_EQ(two.guest->Last<M::Refused>()->reason, M::Refusal::TooFast);
  // The flood got no further than the burst the relay allows.
  ASSERT_TRUE(PumpUntil([&] { return two.host->Last<M::PeerLost>() != nullptr; }));
  // The relay's clock stands still here, so no allowance comes back during the flood and the burst
  // is the upper bound, however long the pumping takes.
  EXPECT_LE(two.host->Count<M::Ping>(), static_cast<int>(Relay::Limits{}.messageBurst));
  EXPECT_TRUE(one.host->Last<M::PeerLost>() ||
              PumpUntil([&] { return one.host->Last<M::PeerLost>(); }));

  // A third room plays on as before.
  Room three = OpenRoom();
  three.host->Send(M::Ping{7});
  ASSERT_TRUE(PumpUntil([&] { return three.guest->Last<M::Ping>() != nullptr; }));
  // The hosts lost their guests but keep their own connections.
  EXPECT_FALSE(one.host->closed());
  EXPECT_FALSE(two.host->closed());
}

TEST_F(RelayTest, AMessageTooLargeForTheReceiversBufferClosesTheReceiver) {
  relay.reset();
  Relay::Limits limits;
  // The 4000 characters sent below exceed this on their own, so the outcome does not depend on how
  // fast the guest reads.
  limits.maxBuffered = 1024;
  Start(limits);
  Room room = OpenRoom();
  M::Start start;
  start.constants = std::string(4000, 'x');
  room.host->Send(start);
  ASSERT_TRUE(PumpUntil([&] { return room.guest->closed(); }));
  // The guest gets nothing of the message, and the host that sent it stays connected and is told
  // of the loss.
  EXPECT_EQ(room.guest->Count<M::Start>(), 0);
  EXPECT_TRUE(PumpUntil([&] { return room.host->Last<M::PeerLost>() != nullptr; }));
}

TEST_F(RelayTest, ADroppedPlayerTakesItsSeatBackUntilTheHoldRunsOut) {
  Room room = OpenRoom();
  // Copied, because the Welcome it comes from is destroyed with the guest on the next line.
  const M::Token token = room.guest->Last<M::Welcome>()->token;
  room.guest.reset();  // the connection drops, without a goodbye
  ASSERT_TRUE(PumpUntil([&] { return room.host->Last<M::PeerLost>() != nullptr; }));
  EXPECT_EQ(relay->rooms(), 1u);

  auto back = Connect();
  back->Send(M::Rejoin{M::kProtocol, "1.0", room.code, token});
  ASSERT_TRUE(
      PumpUntil([&] { return back->Last<M::Welcome>() && room.host->Last<M::PeerBack>(); }));
  EXPECT_EQ(back->Last<M::Welcome>()->seat, 1);
  room.host->Send(M::Ping{5});
  ASSERT_TRUE(PumpUntil([&] { return back->Last<M::Ping>() != nullptr; }));

  // Gone again, and past the hold: the seat is given up and the host told.
  back.reset();
  // The first PeerLost is still in the host's `got`, so Last would be satisfied at once; only the
  // count shows the second drop.
  ASSERT_TRUE(PumpUntil([&] { return room.host->Count<M::PeerLost>() == 2; }));
  // `now` has not moved since the drop, so the two sweeps come at the hold minus 1 s and the hold
  // plus 1 s.
  now += Relay::Limits{}.seatHold - 1s;
  relay->Sweep();
  now += 2s;
  relay->Sweep();
  ASSERT_TRUE(PumpUntil([&] { return room.host->Last<M::PeerLeft>() != nullptr; }));
  auto late = Connect();
  late->Send(M::Rejoin{M::kProtocol, "1.0", room.code, token});
  ASSERT_TRUE(PumpUntil([&] { return late->closed(); }));
  EXPECT_EQ(late->Last<M::Refused>()->reason, M::Refusal::NoRoom);
}

TEST_F(RelayTest, AnEmptyRoomIsGoneAndSilentConnectionsAreClosed) {
  Room room = OpenRoom();
  // A Bye gives the seat up at once: the host gets PeerLeft, not PeerLost, and below the room goes
  // with no sweep and no change of the clock.
  room.guest->Send(M::Bye{M::ByeReason::Left});
  room.guest->transport.Close();
  ASSERT_TRUE(PumpUntil([&] { return room.host->Last<M::PeerLeft>() != nullptr; }));
  room.host->Send(M::Bye{M::ByeReason::Left});
  room.host->transport.Close();
  ASSERT_TRUE(PumpUntil([&] { return relay->rooms() == 0; }));

  // Both players dropped at once: the room waits for them as long as a seat is held.
  Room dropped = OpenRoom();
  dropped.host.reset();
  dropped.guest.reset();
  // The relay must have noticed both drops before the clock moves, or a hold would start from the
  // later time.
  ASSERT_TRUE(PumpUntil([&] { return relay->connections() == 0; }));
  relay->Sweep();
  EXPECT_EQ(relay->rooms(), 1u);
  // Exactly the hold, not more: a seat is given up as soon as the full time has passed. The hello
  // timeout below is met exactly in the same way.
  now += Relay::Limits{}.seatHold;
  relay->Sweep();
  EXPECT_EQ(relay->rooms(), 0u);

  auto again = Connect();
  again->Send(M::Join{M::kProtocol, "1.0", room.code});
  ASSERT_TRUE(PumpUntil([&] { return again->closed(); }));
  EXPECT_EQ(again->Last<M::Refused>()->reason, M::Refusal::NoRoom);

  auto silent = Connect();
  // The handshake is done but no opening was sent, which is the state the hello timeout ends.
  ASSERT_TRUE(PumpUntil([&] { return silent->transport.state() == NetTransport::State::Open; }));
  now += Relay::Limits{}.helloTimeout;
  relay->Sweep();
  ASSERT_TRUE(PumpUntil([&] { return silent->closed(); }));
  EXPECT_TRUE(PumpUntil([&] { return relay->connections() == 0; }));
}

TEST_F(RelayTest, WrongCodesBeyondTheAllowanceAreRefusedEvenWhenRight) {
  Room room = OpenRoom();
  room.guest.reset();
  PumpUntil([&] { return room.host->Last<M::PeerLost>() != nullptr; });
  const Relay::Limits limits;
  // Every try is a new connection, so what adds up across them is counted by address. The guest's
  // own join had the right code and used none of the allowance: the full burst is still there
  // below.
  const auto tryCode = [&](const std::string& code) {
    auto client = Connect();
    client->Send(M::Join{M::kProtocol, "1.0", code});
    EXPECT_TRUE(PumpUntil([&] { return client->closed() || client->Last<M::Welcome>(); }));
    const M::Refused* refused = client->Last<M::Refused>();
    return refused ? refused->reason : M::Refusal{};
  };
  for (int i = 0; i < static_cast<int>(limits.wrongCodeAddressBurst); ++i)
    EXPECT_EQ(tryCode("22222222"), M::Refusal::NoRoom) << i;
  EXPECT_EQ(tryCode("22222222"), M::Refusal::Busy);
  // A guesser cannot tell a right code now from a wrong one.
  EXPECT_EQ(tryCode(room.code), M::Refusal::Busy);
  // A second later the address may try once more.
  now += 1s;
  EXPECT_EQ(tryCode("22222222"), M::Refusal::NoRoom);
}

// Connections from the relay's trusted proxy count as the client its X-Forwarded-For names
// last; from anywhere else the header is ignored, so it cannot buy a guesser a fresh allowance.
TEST_F(RelayTest, WrongCodesAreCountedPerForwardedClientOnlyBehindATrustedProxy) {
  namespace beast = boost::beast;
  namespace websocket = beast::websocket;
  // A wrong code from a connection that says it carries `forwardedFor`; the refusal.
  const auto tryAs = [&](const std::string& forwardedFor) {
    // A bare Beast stream, because the handshake request needs a header of the test's choosing.
    // The handlers hold the locals below by reference, so they must stay alive until `done`.
    websocket::stream<beast::tcp_stream> ws(io);
    ws.set_option(websocket::stream_base::decorator(
        [forwardedFor](websocket::request_type& r) { r.set("X-Forwarded-For", forwardedFor); }));
    const auto join = M::Encode(M::Join{M::kProtocol, "1.0", "22222222"});
    beast::flat_buffer in;
    std::optional<M::Refusal> refusal;
    bool done = false;
    beast::get_lowest_layer(ws).async_connect(
        {boost::asio::ip::make_address("127.0.0.1"), relay->port()}, [&](beast::error_code e) {
          // Each step that fails ends the wait and leaves `refusal` empty, so the caller's
          // comparison fails at once.
          if (e) return void(done = true);
          // Beast sends text frames unless told otherwise, and an encoded message is not text.
          ws.binary(true);
          ws.async_handshake("127.0.0.1", "/", [&](beast::error_code e) {
            if (e) return void(done = true);
            ws.async_write(boost::asio::buffer(join), [&](beast::error_code e, size_t) {
              if (e) return void(done = true);
              ws.async_read(in, [&](beast::error_code e, size_t) {
                const auto data = in.cdata();
                // A flat_buffer keeps its bytes in one piece, so a pointer and a size cover the
                // whole message.
                const auto* bytes = static_cast<const uint8_t*>(data.data());
                auto parsed = M::Parse(std::vector<uint8_t>(bytes, bytes + data.size()));
                if (!e && parsed && std::holds_alternative<M::Refused>(*parsed))
                  refusal = std::get<M::Refused>(*parsed).reason;
                done = true;
              });
            });
          });
        });
    EXPECT_TRUE(PumpUntil([&] { return done; }));
    return refusal;
  };
  const int burst = static_cast<int>(Relay::Limits{}.wrongCodeAddressBurst);

  // Not trusted: two clients that claim different addresses share the loopback's allowance.
  for (int i = 0; i < burst; ++i) EXPECT_EQ(tryAs("203.0.113.7"), M::Refusal::NoRoom) << i;
  EXPECT_EQ(tryAs("203.0.113.8"), M::Refusal::Busy);

  // Behind loopback as the trusted proxy: each forwarded client has its own allowance, the last
  // address of a chain is the one counted, and a header that names none counts as the proxy.
  Relay::Limits limits;
  limits.trustedProxies = {"127.0.0.1"};
  // A new relay starts with fresh counts; the loopback allowance used up above does not carry
  // over.
  Start(limits);
  for (int i = 0; i < burst; ++i) EXPECT_EQ(tryAs("203.0.113.7"), M::Refusal::NoRoom) << i;
  EXPECT_EQ(tryAs("203.0.113.7"), M::Refusal::Busy);
  EXPECT_EQ(tryAs("203.0.113.7, 203.0.113.8"), M::Refusal::NoRoom);
  EXPECT_EQ(tryAs("203.0.113.9"), M::Refusal::NoRoom);
  // These tries use up the proxy's own allowance, untouched so far on this relay, and the one
  // after them draws on the same allowance and is refused as Busy.
  for (int i = 0; i < burst; ++i) EXPECT_EQ(tryAs("not an address"), M::Refusal::NoRoom) << i;
  EXPECT_EQ(tryAs(""), M::Refusal::Busy);
}

}  // namespace
