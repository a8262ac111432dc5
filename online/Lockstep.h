#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "engine/input/InputEvent.h"
#include "online/NetMessage.h"

// Deterministic lockstep between two players, without the network or the engine: each side
// schedules its own input a few frames ahead (the input delay) and sends it; frame f is played
// when both sides' input for f is here. Both engines then see the same input every frame, the
// host's first, and play the same match.
//
// The delay follows the measured round trip: the input of a frame must reach the other side
// within the delay, so it is one frame more than the one-way time and its spread, from 2 to 8
// frames at 60 a second, moved by one frame at most every second so it does not hunt.
//
// Time is in milliseconds of the caller's clock (the manual one in tests).
class Lockstep {
 public:
  static constexpr int kMinDelay = 2;
  static constexpr int kMaxDelay = 8;
  static constexpr double kFrameMillis = 1000.0 / 60.0;
  // A state hash goes each way every this many frames (a second).
  static constexpr int64_t kHashEvery = 60;
  // Without the other side's input for this long, the match ends (ms).
  static constexpr int64_t kSilenceLimit = 15000;
  // Held up this long, the match shows that it is waiting (ms).
  static constexpr int64_t kWaitShown = 250;
  static constexpr int64_t kPingEvery = 250;

  enum class End { None, Desync, PeerSilent, PeerLeft };

  struct Desync {
    int64_t frame = 0;
    int part = 0;  // the first part that differs (ReplayFile::PartName)
  };

  // `seat` 0 is the host. The first frames, up to the first delay, have no input on either side.
  Lockstep(int seat, int64_t now);

  int seat() const { return seat_; }
  int delay() const { return delay_; }
  // The last frame played (0 before the first).
  int64_t frame() const { return played_; }
  // Smoothed round trip (ms), once measured.
  std::optional<double> roundTrip() const;
  End end() const { return end_; }
  const std::optional<Desync>& desync() const { return desync_; }

  // The input of frame frame() + 1 from both sides, the host's first and the guest's pointers
  // moved clear of the host's ids; nothing while a side's is missing.
  std::optional<std::vector<engine::InputEvent>> NextFrame(int64_t now);
  // Frame frame() + 1 was played with what NextFrame gave; `local` is this side's input since the
  // last frame, scheduled for a later frame.
  void Played(std::vector<engine::InputEvent> local, int64_t now);
  // This side's state hash after frame `frame` (every kHashEvery frames).
  void LocalHash(int64_t frame, const std::array<uint64_t, 5>& parts);

  // A message from the other player.
  void Receive(const NetMessage::Body& body, int64_t now);
  // What to send the other player now: new input, pings, pongs and hashes.
  std::vector<NetMessage::Body> Outgoing(int64_t now);
  // The connection was made again: every frame not acknowledged is sent again.
  void Resend() { sentUpTo_ = peerAck_; }

  // Held up for the other side's input long enough to say so.
  bool waiting(int64_t now) const;
  // Whole seconds left before the silence ends the match.
  int secondsLeft(int64_t now) const;
  // Checks the silence limit; true once the match has ended for it.
  bool CheckSilence(int64_t now);
  void PeerLeft() { Finish(End::PeerLeft); }

  // The guest's pointers as the merged input has them: touch ids from 32, the mouse's main
  // button as touch 32, its other buttons left out.
  static void MoveGuestPointers(std::vector<engine::InputEvent>& events);
  static constexpr int kGuestPointerBase = 32;

 private:
  void Finish(End end);
  void Compare();
  void AdaptDelay(int64_t now);

  int seat_;
  int delay_ = 3;
  int64_t played_ = 0;
  // Input by frame from `firstLocal_` / `firstRemote_` on; older frames were played.
  std::deque<std::vector<engine::InputEvent>> local_, remote_;
  int64_t firstLocal_ = 1, firstRemote_ = 1;
  int64_t scheduled_ = 0;  // the last frame of this side's input
  int64_t sentUpTo_ = 0;
  int64_t peerAck_ = 0;                      // the other side has this side's input up to here
  std::vector<engine::InputEvent> carried_;  // input kept for the next frame when the delay fell
  std::deque<NetMessage::Hash> localHashes_, remoteHashes_;
  std::vector<NetMessage::Body> replies_;
  int64_t lastRemoteInput_;
  int64_t stalledSince_ = -1;
  int64_t lastPing_ = -1'000'000;
  int64_t lastDelayChange_;
  double srtt_ = -1, rttvar_ = 0;
  End end_ = End::None;
  std::optional<Desync> desync_;
};
