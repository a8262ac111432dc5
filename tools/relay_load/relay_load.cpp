// Load on a running relay: ROOMS rooms of two clients each, every client sending what a match
// sends (60 inputs, 4 pings and a hash a second), for SECONDS. With --flood, one more room's
// guest sends as fast as it can for the second half. Prints the round trips through the relay
// (ping to the other player and back) in the first and the second half, how many rooms were
// paired and whether the flood was cut off. The relay's own memory and CPU are measured by
// tools/relay_load.sh around it.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "online/NetMessage.h"
#include "online/WebSocketTransport.h"

namespace {

using Clock = std::chrono::steady_clock;
using M = NetMessage;

struct Client {
  std::unique_ptr<WebSocketTransport> link;
  std::string code;
  bool welcomed = false;
  bool refused = false;
  M::Refusal refusal{};
  int64_t frame = 0;
  int64_t peerFrame = 0;
  double nextInput = 0;  // ms since the start
  double nextPing = 0;
};

double Millis(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Load on a relay of online play");
  std::string relay = "127.0.0.1:7777";
  int rooms = 200;
  double seconds = 20;
  bool flood = false;
  app.add_option("--relay", relay, "The relay's ADDRESS:PORT");
  app.add_option("--rooms", rooms, "Rooms of two players")->check(CLI::Range(1, 5000));
  app.add_option("--seconds", seconds, "How long the rooms play")->check(CLI::Range(1.0, 3600.0));
  app.add_flag("--flood", flood, "One more room whose guest floods the relay in the second half");
  CLI11_PARSE(app, argc, argv);

  boost::asio::io_context io;
  const auto start = Clock::now();
  const int total = rooms + (flood ? 1 : 0);
  std::vector<Client> hosts(static_cast<size_t>(total)), guests(static_cast<size_t>(total));
  for (auto& h : hosts) {
    h.link = std::make_unique<WebSocketTransport>(io, relay);
    h.link->Send(M::Encode(M::Host{M::kProtocol, "load", M::Side::Either}));
  }
  std::mt19937 random(1);
  std::vector<double> firstHalf, secondHalf;
  int paired = 0;
  long long floodSent = 0;
  const auto handle = [&](Client& me, bool isHost, bool measured, double now) {
    me.link->Poll();
    for (auto& bytes : me.link->Receive()) {
      auto parsed = M::Parse(bytes);
      if (!parsed.ok()) continue;
      if (auto* w = std::get_if<M::Welcome>(&parsed.body)) {
        me.welcomed = true;
        me.code = w->code;
        if (!isHost) ++paired;
      } else if (auto* r = std::get_if<M::Refused>(&parsed.body)) {
        me.refused = true;
        me.refusal = r->reason;
      } else if (auto* ping = std::get_if<M::Ping>(&parsed.body)) {
        me.link->Send(M::Encode(M::Pong{ping->millis}));
      } else if (auto* pong = std::get_if<M::Pong>(&parsed.body)) {
        const double rtt = now - static_cast<double>(pong->millis);
        if (measured) (now < seconds * 500 + 2000 ? firstHalf : secondHalf).push_back(rtt);
      } else if (auto* in = std::get_if<M::Inputs>(&parsed.body)) {
        me.peerFrame =
            std::max(me.peerFrame, in->first + static_cast<int64_t>(in->frames.size()) - 1);
      }
    }
  };

  const double end = seconds * 1000 + 2000;  // two seconds to pair, then play
  for (double now = 0; now < end; now = Millis(start)) {
    io.poll();
    for (int i = 0; i < total; ++i) {
      Client& h = hosts[static_cast<size_t>(i)];
      Client& g = guests[static_cast<size_t>(i)];
      const bool floodRoom = flood && i == rooms;
      handle(h, true, !floodRoom, now);
      if (h.welcomed && !g.link) {
        g.link = std::make_unique<WebSocketTransport>(io, relay);
        g.link->Send(M::Encode(M::Join{M::kProtocol, "load", h.code}));
      }
      if (g.link) handle(g, false, !floodRoom, now);
      for (Client* c : {&h, &g}) {
        if (!c->welcomed || c->refused || now < 2000) continue;
        if (floodRoom && c == &g && now > seconds * 500 + 2000) {
          for (int k = 0; k < 200; ++k, ++floodSent) c->link->Send(M::Encode(M::Ping{1}));
          continue;
        }
        while (c->nextInput <= now) {
          M::Inputs in{++c->frame, c->peerFrame, {{}}};
          if (random() % 8 == 0) {
            engine::InputEvent e;
            e.kind = engine::InputEvent::Kind::KeyDown;
            e.code = 23;
            in.frames[0].push_back(e);
          }
          c->link->Send(M::Encode(in));
          if (c->frame % 60 == 0) c->link->Send(M::Encode(M::Hash{c->frame, {1, 2, 3, 4, 5}}));
          c->nextInput = std::max(c->nextInput, 2000.0) + 1000.0 / 60;
        }
        if (c->nextPing <= now) {
          c->link->Send(M::Encode(M::Ping{static_cast<uint32_t>(now)}));
          c->nextPing = now + 250;
        }
      }
    }
    io.run_one_for(std::chrono::milliseconds(1));
  }
  int stillOpen = 0;
  for (int i = 0; i < rooms; ++i)
    stillOpen += hosts[static_cast<size_t>(i)].link->state() == NetTransport::State::Open &&
                 guests[static_cast<size_t>(i)].link &&
                 guests[static_cast<size_t>(i)].link->state() == NetTransport::State::Open;
  std::printf("rooms %d paired %d still open %d\n", rooms, paired - (flood ? 1 : 0), stillOpen);
  std::printf(
      "round trip through the relay, first half: p50 %.1f ms p99 %.1f ms max %.1f ms (%zu pings)\n",
      Percentile(firstHalf, 0.5), Percentile(firstHalf, 0.99), Percentile(firstHalf, 1.0),
      firstHalf.size());
  std::printf(
      "round trip through the relay, second half%s: p50 %.1f ms p99 %.1f ms max %.1f ms (%zu "
      "pings)\n",
      flood ? " (one client flooding)" : "", Percentile(secondHalf, 0.5),
      Percentile(secondHalf, 0.99), Percentile(secondHalf, 1.0), secondHalf.size());
  if (flood) {
    const Client& f = guests[static_cast<size_t>(rooms)];
    std::printf("flood: %lld messages queued, the relay %s\n", floodSent,
                f.refused && f.refusal == M::Refusal::TooFast ? "closed it for sending too fast"
                : f.link && f.link->state() == NetTransport::State::Closed ? "closed it"
                                                                           : "kept it open");
  }
  return stillOpen == rooms ? 0 : 1;
}
