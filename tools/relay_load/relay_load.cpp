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

struct Settings {
  std::string relay = "127.0.0.1:7777";
  int rooms = 200;
  double seconds = 20;
  bool flood = false;
};

// The rooms' clients on one thread, and what they measured.
class RelayLoad {
 public:
  explicit RelayLoad(const Settings& settings)
      : settings_(settings),
        total_(settings.rooms + (settings.flood ? 1 : 0)),
        hosts_(static_cast<size_t>(total_)),
        guests_(static_cast<size_t>(total_)) {}

  // Opens every room, pairs them and plays until the time is up.
  void Run() {
    for (auto& h : hosts_) {
      h.link = std::make_unique<WebSocketTransport>(io_, settings_.relay);
      h.link->Send(M::Encode(M::Host{M::kProtocol, "load", M::Side::Either}));
    }
    const double end = settings_.seconds * 1000 + 2000;  // two seconds to pair, then play
    for (double now = 0; now < end; now = Millis(start_)) {
      io_.poll();
      for (int i = 0; i < total_; ++i) Tick(i, now);
      io_.run_one_for(std::chrono::milliseconds(1));
    }
  }

  // The figures; 0 when every room is still open (and the flooder, if any, was stopped).
  int Report() const {
    int stillOpen = 0;
    for (int i = 0; i < settings_.rooms; ++i)
      stillOpen += hosts_[static_cast<size_t>(i)].link->state() == NetTransport::State::Open &&
                   guests_[static_cast<size_t>(i)].link &&
                   guests_[static_cast<size_t>(i)].link->state() == NetTransport::State::Open;
    std::printf("rooms %d paired %d still open %d\n", settings_.rooms,
                paired_ - (settings_.flood ? 1 : 0), stillOpen);
    std::printf(
        "round trip through the relay, first half: p50 %.1f ms p99 %.1f ms max %.1f ms (%zu "
        "pings)\n",
        Percentile(firstHalf_, 0.5), Percentile(firstHalf_, 0.99), Percentile(firstHalf_, 1.0),
        firstHalf_.size());
    std::printf(
        "round trip through the relay, second half%s: p50 %.1f ms p99 %.1f ms max %.1f ms (%zu "
        "pings)\n",
        settings_.flood ? " (one client flooding)" : "", Percentile(secondHalf_, 0.5),
        Percentile(secondHalf_, 0.99), Percentile(secondHalf_, 1.0), secondHalf_.size());
    bool floodStopped = true;
    if (settings_.flood) {
      const Client& f = guests_[static_cast<size_t>(settings_.rooms)];
      const bool tooFast = f.refused && f.refusal == M::Refusal::TooFast;
      const bool closed = f.link && f.link->state() == NetTransport::State::Closed;
      floodStopped = tooFast || closed;
      std::printf("flood: %lld messages queued, the relay %s\n", floodSent_,
                  tooFast  ? "closed it for sending too fast"
                  : closed ? "closed it"
                           : "kept it open");
    }
    // Every room still open and the flooder stopped, or the load failed.
    return stillOpen == settings_.rooms && floodStopped ? 0 : 1;
  }

 private:
  // Room `i` at `now` (ms since the start): what came in, the guest once the host has a code,
  // and what each player sends.
  void Tick(int i, double now) {
    Client& h = hosts_[static_cast<size_t>(i)];
    Client& g = guests_[static_cast<size_t>(i)];
    const bool floodRoom = settings_.flood && i == settings_.rooms;
    Handle(h, true, !floodRoom, now);
    if (h.welcomed && !g.link) {
      g.link = std::make_unique<WebSocketTransport>(io_, settings_.relay);
      g.link->Send(M::Encode(M::Join{M::kProtocol, "load", h.code}));
    }
    if (g.link) Handle(g, false, !floodRoom, now);
    for (Client* c : {&h, &g}) {
      if (!c->welcomed || c->refused || now < 2000) continue;
      if (floodRoom && c == &g && now > settings_.seconds * 500 + 2000) {
        for (int k = 0; k < 200; ++k, ++floodSent_) c->link->Send(M::Encode(M::Ping{1}));
        continue;
      }
      Play(*c, now);
    }
  }

  void Handle(Client& me, bool isHost, bool measured, double now) {
    me.link->Poll();
    for (auto& bytes : me.link->Receive()) {
      const auto parsed = M::Parse(bytes);
      if (!parsed) continue;
      if (auto* w = std::get_if<M::Welcome>(&*parsed)) {
        me.welcomed = true;
        me.code = w->code;
        if (!isHost) ++paired_;
      } else if (auto* r = std::get_if<M::Refused>(&*parsed)) {
        me.refused = true;
        me.refusal = r->reason;
      } else if (auto* ping = std::get_if<M::Ping>(&*parsed)) {
        me.link->Send(M::Encode(M::Pong{ping->millis}));
      } else if (auto* pong = std::get_if<M::Pong>(&*parsed)) {
        const double rtt = now - static_cast<double>(pong->millis);
        if (measured)
          (now < settings_.seconds * 500 + 2000 ? firstHalf_ : secondHalf_).push_back(rtt);
      } else if (auto* in = std::get_if<M::Inputs>(&*parsed)) {
        me.peerFrame =
            std::max(me.peerFrame, in->first + static_cast<int64_t>(in->frames.size()) - 1);
      }
    }
  }

  // What a match sends: 60 inputs (a key now and then), a hash and 4 pings a second.
  void Play(Client& c, double now) {
    while (c.nextInput <= now) {
      M::Inputs in{++c.frame, c.peerFrame, {{}}};
      if (random_() % 8 == 0) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::KeyDown;
        e.code = 23;
        in.frames[0].push_back(e);
      }
      c.link->Send(M::Encode(in));
      if (c.frame % 60 == 0) c.link->Send(M::Encode(M::Hash{c.frame, {1, 2, 3, 4, 5}}));
      c.nextInput = std::max(c.nextInput, 2000.0) + 1000.0 / 60;
    }
    if (c.nextPing <= now) {
      c.link->Send(M::Encode(M::Ping{static_cast<uint32_t>(now)}));
      c.nextPing = now + 250;
    }
  }

  const Settings settings_;
  const int total_;
  boost::asio::io_context io_;
  const Clock::time_point start_ = Clock::now();
  std::vector<Client> hosts_, guests_;
  std::mt19937 random_{1};
  std::vector<double> firstHalf_, secondHalf_;
  int paired_ = 0;
  long long floodSent_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Load on a relay of online play");
  Settings settings;
  app.add_option("--relay", settings.relay, "The relay's ADDRESS:PORT");
  app.add_option("--rooms", settings.rooms, "Rooms of two players")->check(CLI::Range(1, 5000));
  app.add_option("--seconds", settings.seconds, "How long the rooms play")
      ->check(CLI::Range(1.0, 3600.0));
  app.add_flag("--flood", settings.flood,
               "One more room whose guest floods the relay in the second half");
  CLI11_PARSE(app, argc, argv);
  RelayLoad load(settings);
  load.Run();
  return load.Report();
}
