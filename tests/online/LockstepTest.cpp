/*
 * Plays two Lockstep objects against each other in memory, without sockets or threads, and checks
 * that both play the same frames. Pair::Step is the loop: it moves the clock on by one
 * millisecond, delivers the messages that are due, plays the frames each side is ready for and
 * queues what each side sends. The tests set the latency, cut a direction or tamper with a hash,
 * then let the pair run. The random input has a fixed seed, so a run can be repeated exactly. The
 * moving of the guest's pointers is tested by itself, without a pair.
 */
#include "online/Lockstep.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "engine/input/Key.h"

namespace {

using Kind = engine::InputEvent::Kind;

engine::InputEvent Key(Kind kind, engine::Key key) {
  engine::InputEvent e;
  e.kind = kind;
  e.code = static_cast<int>(key);
  return e;
}

// Two sides of a lockstep joined by a link that delivers each message `latency` ms after it was
// sent (and loses them while `cut`), played at 60 frames a second on one manual clock.
struct Pair {
  explicit Pair(int64_t latency) : latency(latency) {}

  struct Side {
    explicit Side(int seat) : lockstep(seat, 0) {}
    Lockstep lockstep;
    // Frame n is at index n - 1.
    std::vector<std::vector<engine::InputEvent>> played;
    // Clock time at which the next frame is due; a double, so fractions of a millisecond carry
    // over from frame to frame.
    double due = 0;
  };
  struct InFlight {
    int64_t at;
    int to;
    NetMessage::Body body;
  };

  // Delivery comes before play, so input arriving in this millisecond can release a frame in it.
  // Sending comes last, so even at a latency of 1 a message arrives in the next step.
  void Step() {
    now += 1;
    for (auto it = link.begin(); it != link.end();) {
      if (it->at > now) {
        ++it;
        continue;
      }
      side(it->to).lockstep.Receive(it->body, now);
      it = link.erase(it);
    }
    for (int s = 0; s < 2; ++s) {
      Side& me = side(s);
      // A side held up for want of input breaks out with `due` unchanged, so it plays the missed
      // frames in a burst when the input comes.
      while (now >= me.due) {
        auto frame = me.lockstep.NextFrame(now);
        if (!frame) break;
        me.played.push_back(std::move(*frame));
        std::vector<engine::InputEvent> local;
        if (random() % 10 == 0)
          local.push_back(Key(random() % 2 ? Kind::KeyDown : Kind::KeyUp,
                              s == 0 ? engine::Key::W : engine::Key::Space));
        // Called once for each frame that NextFrame gave, even when there is no local input to
        // hand in.
        me.lockstep.Played(std::move(local), now);
        // The frame number stands in for a game state, so untampered sides agree. Tampering
        // changes only part 1, and only for the guest.
        if (me.lockstep.frame() % Lockstep::kHashEvery == 0)
          me.lockstep.LocalHash(me.lockstep.frame(), {static_cast<uint64_t>(me.lockstep.frame()),
                                                      s == 1 && tamper ? 1u : 0u, 0, 0, 0});
        me.due += Lockstep::kFrameMillis;
      }
      // Outgoing is called for a cut side too: its messages are taken and lost, not held back
      // until the link returns.
      for (auto& body : me.lockstep.Outgoing(now))
        if (!cut[static_cast<size_t>(s)]) link.push_back({now + latency, 1 - s, std::move(body)});
    }
  }
  void Run(int64_t millis) {
    for (int64_t end = now + millis; now < end;) Step();
  }
  Side& side(int s) { return s == 0 ? host : guest; }

  int64_t latency;
  int64_t now = 0;
  Side host{0}, guest{1};
  std::deque<InFlight> link;
  // Indexed by the sender; messages already in flight still arrive.
  std::array<bool, 2> cut{};
  bool tamper = false;
  std::mt19937 random{7};
};

void ExpectSamePlay(Pair& pair) {
  // One side may be some frames ahead when the run stops, so only the frames both have played are
  // compared.
  const size_t frames = std::min(pair.host.played.size(), pair.guest.played.size());
  ASSERT_GT(frames, 0u);
  for (size_t f = 0; f < frames; ++f) {
    const auto& a = pair.host.played[f];
    const auto& b = pair.guest.played[f];
    ASSERT_EQ(a.size(), b.size()) << "frame " << f + 1;
    for (size_t i = 0; i < a.size(); ++i)
      ASSERT_TRUE(a[i].kind == b[i].kind && a[i].code == b[i].code) << "frame " << f + 1;
  }
}

TEST(Lockstep, BothSidesPlayTheSameInputWithADelayThatFollowsTheRoundTrip) {
  // One-way latency (ms) and the delay it settles on: one frame more than the one-way time.
  const struct {
    // At 60 frames a second, 40 ms is 2.4 frames, rounded up to 3, plus one makes 4; 90 ms is 5.4,
    // so 6 and one make 7. By that rule 300 ms would need 19, but the delay stops at 8.
    int64_t latency;
    int delay;
  } cases[] = {{1, 2}, {40, 4}, {90, 7}, {300, 8}};
  for (const auto& c : cases) {
    Pair pair(c.latency);
    pair.Run(20000);
    SCOPED_TRACE(c.latency);
    ExpectSamePlay(pair);
    EXPECT_EQ(pair.host.lockstep.delay(), c.delay);
    EXPECT_EQ(pair.guest.lockstep.delay(), c.delay);
    ASSERT_TRUE(pair.host.lockstep.roundTrip());
    EXPECT_NEAR(*pair.host.lockstep.roundTrip(), 2.0 * c.latency, 2.0);
    EXPECT_EQ(pair.host.lockstep.end(), Lockstep::End::None);
    // Within the delay, play keeps to 60 frames a second; held up, it would fall behind.
    if (c.latency < 100) {
      // 20 seconds hold 1200 frames, which leaves 50 for getting started.
      EXPECT_GE(pair.host.played.size(), 1150u);
    }
    // Both sides' input is there, the host's first.
    bool hostKey = false, guestKey = false;
    for (const auto& frame : pair.host.played)
      for (const auto& e : frame) {
        hostKey |= e.code == static_cast<int>(engine::Key::W);
        guestKey |= e.code == static_cast<int>(engine::Key::Space);
      }
    EXPECT_TRUE(hostKey && guestKey);
  }
}

TEST(Lockstep, DifferingHashesStopTheMatchNamingThePart) {
  Pair pair(10);
  pair.tamper = true;
  pair.Run(3000);
  for (Pair::Side* side : {&pair.host, &pair.guest}) {
    EXPECT_EQ(side->lockstep.end(), Lockstep::End::Desync);
    ASSERT_TRUE(side->lockstep.desync());
    EXPECT_EQ(side->lockstep.desync()->frame, Lockstep::kHashEvery);
    EXPECT_EQ(side->lockstep.desync()->part, 1);
  }
  // Nothing is played after the stop.
  EXPECT_LE(pair.host.played.size(),
            static_cast<size_t>(Lockstep::kHashEvery + Lockstep::kMaxDelay + 8));
}

TEST(Lockstep, ASilentPeerHoldsTheMatchThenEndsItAfterTheLimit) {
  Pair pair(10);
  pair.Run(2000);
  pair.cut[1] = true;  // the guest's messages stop arriving
  const int64_t cutAt = pair.now;
  const size_t played = pair.host.played.size();
  pair.Run(Lockstep::kWaitShown + 200);
  EXPECT_TRUE(pair.host.lockstep.waiting(pair.now));
  // Only frames whose guest input had already arrived can still be played, and the delay bounds
  // how many those are.
  EXPECT_LE(pair.host.played.size(), played + Lockstep::kMaxDelay + 1);
  EXPECT_EQ(pair.host.lockstep.secondsLeft(pair.now), 15);
  // Step never calls CheckSilence, so the loop asks after each millisecond. The assertion inside
  // stops the loop if the end never comes.
  while (!pair.host.lockstep.CheckSilence(pair.now)) {
    ASSERT_LT(pair.now - cutAt, Lockstep::kSilenceLimit + 100) << "not ended in time";
    pair.Step();
  }
  // Counted from the last message heard, which was on its way as the link was cut.
  EXPECT_GE(pair.now - cutAt, Lockstep::kSilenceLimit - pair.latency);
  EXPECT_EQ(pair.host.lockstep.end(), Lockstep::End::PeerSilent);
  EXPECT_EQ(pair.host.lockstep.secondsLeft(pair.now), 0);
}

TEST(Lockstep, InputLostInADropIsSentAgainAndPlayGoesOn) {
  Pair pair(20);
  pair.Run(2000);
  pair.cut = {true, true};
  pair.Run(1500);
  pair.cut = {false, false};
  // Both directions were cut, so each side holds input that the other has missed.
  pair.host.lockstep.Resend();
  pair.guest.lockstep.Resend();
  const size_t before = pair.host.played.size();
  pair.Run(3000);
  // 3 seconds are about 180 frames, so more than 100 new ones means that play really resumed.
  EXPECT_GT(pair.host.played.size(), before + 100);
  EXPECT_EQ(pair.host.lockstep.end(), Lockstep::End::None);
  ExpectSamePlay(pair);
}

TEST(Lockstep, TheGuestsPointersAreMovedClearOfTheHosts) {
  std::vector<engine::InputEvent> events(6);
  events[0].kind = Kind::Press;
  events[0].id = 1;
  events[1].kind = Kind::MouseDown;
  events[1].id = 0;
  events[2].kind = Kind::MouseDown;
  events[2].id = 1;  // the right button: left out
  events[3].kind = Kind::MouseUp;
  events[3].id = 0;
  events[4].kind = Kind::Move;
  events[4].id = 0;
  events[5] = Key(Kind::KeyDown, engine::Key::D);
  Lockstep::MoveGuestPointers(events);
  // The list is edited in place: with the right button's event gone, the later ones move down by
  // one, and the former events[3] is checked as events[2].
  ASSERT_EQ(events.size(), 5u);
  const int base = Lockstep::kGuestPointerBase;
  EXPECT_TRUE(events[0].kind == Kind::Press && events[0].id == base + 1);
  EXPECT_TRUE(events[1].kind == Kind::Press && events[1].id == base);
  EXPECT_TRUE(events[2].kind == Kind::Release && events[2].id == base);
  EXPECT_TRUE(events[3].kind == Kind::Move && events[3].id == base);
  EXPECT_TRUE(events[4].kind == Kind::KeyDown);
}

}  // namespace
