/*
 * Keeps both players' input in two queues by frame number and lets a frame be played only when
 * both queues hold it. NextFrame gives the merged input without moving on; Played then advances
 * and files this side's new input delay_ frames ahead. Outgoing sends that input with the queued
 * replies, and Receive appends the other side's. Hashes from LocalHash and Receive meet in
 * Compare, while pongs retune the delay. Endings go through Finish, after which NextFrame gives
 * nothing.
 */
#include "online/Lockstep.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using Kind = engine::InputEvent::Kind;
// Hashes kept waiting for the other side's of the same frame.
constexpr size_t kKeptHashes = 30;
// The delay moves one frame at most this often (ms).
constexpr int64_t kDelayStep = 1000;

}  // namespace

Lockstep::Lockstep(int seat, int64_t now)
    : seat_(seat), lastRemoteInput_(now), lastDelayChange_(now) {
  // With the delay at 3, frames 1 to 3 exist at once, empty, and the first real input lands on
  // frame 4.
  for (int f = 0; f < delay_; ++f) local_.emplace_back();
  scheduled_ = delay_;
}

std::optional<double> Lockstep::roundTrip() const {
  if (srtt_ < 0) return std::nullopt;
  return srtt_;
}

void Lockstep::MoveGuestPointers(std::vector<engine::InputEvent>& events) {
  std::vector<engine::InputEvent> moved;
  moved.reserve(events.size());
  for (engine::InputEvent e : events) {
    switch (e.kind) {
      case Kind::Press:
      case Kind::Move:
      case Kind::Release:
        e.id += kGuestPointerBase;
        break;
      case Kind::MouseDown:
      case Kind::MouseUp:
        if (e.id != 0) continue;
        e.kind = e.kind == Kind::MouseDown ? Kind::Press : Kind::Release;
        e.id = kGuestPointerBase;
        break;
      default:
        break;
    }
    moved.push_back(std::move(e));
  }
  events = std::move(moved);
}

std::optional<std::vector<engine::InputEvent>> Lockstep::NextFrame(int64_t now) {
  if (end_ != End::None) return std::nullopt;
  const int64_t f = played_ + 1;
  const bool haveLocal = f >= firstLocal_ && f <= scheduled_;
  const bool haveRemote =
      f >= firstRemote_ && f < firstRemote_ + static_cast<int64_t>(remote_.size());
  if (!haveLocal || !haveRemote) {
    // Set on the first miss only, so waiting() measures from the start of the hold-up.
    if (stalledSince_ < 0) stalledSince_ = now;
    return std::nullopt;
  }
  stalledSince_ = -1;
  const auto& mine = local_[static_cast<size_t>(f - firstLocal_)];
  const auto& theirs = remote_[static_cast<size_t>(f - firstRemote_)];
  // The order goes by seat, not by which side is local, or the two engines would take the same
  // events in different orders. These are copies, since this side's frame may have to be sent
  // again.
  std::vector<engine::InputEvent> host = seat_ == 0 ? mine : theirs;
  std::vector<engine::InputEvent> guest = seat_ == 0 ? theirs : mine;
  MoveGuestPointers(guest);
  host.insert(host.end(), std::make_move_iterator(guest.begin()),
              std::make_move_iterator(guest.end()));
  return host;
}

void Lockstep::Played(std::vector<engine::InputEvent> local, int64_t now) {
  ++played_;
  while (!remote_.empty() && firstRemote_ <= played_) {
    remote_.pop_front();
    ++firstRemote_;
  }
  // This side's own frames are kept until the other side has them, to send again after a drop.
  while (!local_.empty() && firstLocal_ <= std::min(played_, peerAck_)) {
    local_.pop_front();
    ++firstLocal_;
  }
  for (auto& e : local)
    if (NetMessage::IsPlayerInput(e) && carried_.size() < NetMessage::kMaxEventsPerFrame)
      carried_.push_back(std::move(e));
  // After frame 10 with a delay of 3, the input goes to frame 13. If the delay then rises to 4,
  // the next target is 15, so frame 14 is filled empty first. If it falls to 2, the target is 13,
  // already taken, and the input waits in carried_.
  const int64_t target = played_ + delay_;
  if (target <= scheduled_) return;  // the delay fell: this input goes with the next frame
  while (scheduled_ + 1 < target) {
    local_.emplace_back();
    ++scheduled_;
  }
  local_.push_back(std::exchange(carried_, {}));
  ++scheduled_;
  (void)now;
}

void Lockstep::LocalHash(int64_t frame, const std::array<uint64_t, 5>& parts) {
  const NetMessage::Hash hash{frame, parts};
  replies_.push_back(hash);
  localHashes_.push_back(hash);
  if (localHashes_.size() > kKeptHashes) localHashes_.pop_front();
  Compare();
}

void Lockstep::Compare() {
  for (auto remote = remoteHashes_.begin(); remote != remoteHashes_.end();) {
    auto local = std::find_if(localHashes_.begin(), localHashes_.end(),
                              [&](const NetMessage::Hash& h) { return h.frame == remote->frame; });
    // No hash of this frame here yet: the other side's waits for a later call.
    if (local == localHashes_.end()) {
      ++remote;
      continue;
    }
    for (int part = 0; part < static_cast<int>(local->parts.size()); ++part) {
      if (local->parts[static_cast<size_t>(part)] != remote->parts[static_cast<size_t>(part)]) {
        if (!desync_) desync_ = Desync{local->frame, part};
        Finish(End::Desync);
        return;
      }
    }
    remote = remoteHashes_.erase(remote);
  }
}

void Lockstep::Receive(const NetMessage::Body& body, int64_t now) {
  // Any message restarts the silence clock, a ping as much as input.
  lastRemoteInput_ = now;
  if (const auto* inputs = std::get_if<NetMessage::Inputs>(&body)) {
    // Never goes back, and is capped at scheduled_ so that frames not yet made cannot count as
    // delivered.
    peerAck_ = std::max(peerAck_, std::min(inputs->ack, scheduled_));
    // The first frame still missing. With frames 5 to 7 held it is 8, so a message of frames 6 to
    // 9 adds only 8 and 9.
    int64_t next = firstRemote_ + static_cast<int64_t>(remote_.size());
    for (size_t i = 0; i < inputs->frames.size(); ++i) {
      const int64_t f = inputs->first + static_cast<int64_t>(i);
      if (f < next) continue;  // sent again after a drop: already here
      if (f > next) break;     // a gap cannot be filled out of order
      // The other side stays at most a delay and a round trip ahead; more is not kept.
      if (remote_.size() >= 4 * NetMessage::kMaxFrames) break;
      remote_.push_back(inputs->frames[i]);
      ++next;
    }
  } else if (const auto* hash = std::get_if<NetMessage::Hash>(&body)) {
    remoteHashes_.push_back(*hash);
    if (remoteHashes_.size() > kKeptHashes) remoteHashes_.pop_front();
    Compare();
  } else if (const auto* ping = std::get_if<NetMessage::Ping>(&body)) {
    replies_.push_back(NetMessage::Pong{ping->millis});
  } else if (const auto* pong = std::get_if<NetMessage::Pong>(&body)) {
    // Unsigned, so the difference survives the 32-bit clock wrapping; a pong "from the future"
    // becomes a huge number and fails the test below.
    const uint32_t sample = static_cast<uint32_t>(now) - pong->millis;
    if (sample < 60000) {
      const double rtt = sample;
      if (srtt_ < 0) {
        srtt_ = rtt;
        rttvar_ = rtt / 2;
      } else {
        // The spread is updated first because it needs the old average: from 100 and 50, a sample
        // of 60 gives a spread of 47.5, then an average of 95.
        rttvar_ = 0.75 * rttvar_ + 0.25 * std::abs(srtt_ - rtt);
        srtt_ = 0.875 * srtt_ + 0.125 * rtt;
      }
      AdaptDelay(now);
    }
  } else if (const auto* bye = std::get_if<NetMessage::Bye>(&body)) {
    switch (bye->reason) {
      case NetMessage::ByeReason::Left:
        Finish(End::PeerLeft);
        break;
      case NetMessage::ByeReason::Desync:
        Finish(End::Desync);
        break;
      case NetMessage::ByeReason::TimedOut:
        Finish(End::PeerSilent);
        break;
    }
  }
}

void Lockstep::AdaptDelay(int64_t now) {
  const double oneWay = srtt_ / 2 + 2 * rttvar_;
  // An average of 40 ms and a spread of 5 give 30 ms one way, which rounds up to 2 frames, plus
  // one is 3.
  const int wanted =
      std::clamp(static_cast<int>(std::ceil(oneWay / kFrameMillis)) + 1, kMinDelay, kMaxDelay);
  if (wanted == delay_ || now - lastDelayChange_ < kDelayStep) return;
  delay_ += wanted > delay_ ? 1 : -1;
  lastDelayChange_ = now;
}

std::vector<NetMessage::Body> Lockstep::Outgoing(int64_t now) {
  std::vector<NetMessage::Body> out = std::exchange(replies_, {});
  const int64_t ack = firstRemote_ + static_cast<int64_t>(remote_.size()) - 1;
  const bool ping = now - lastPing_ >= kPingEvery;
  bool sent = false;
  while (sentUpTo_ < scheduled_) {
    NetMessage::Inputs inputs;
    // After Resend, an acknowledgement may arrive and let Played drop frames past sentUpTo_;
    // starting at firstLocal_ keeps the index below from going negative.
    inputs.first = std::max(sentUpTo_ + 1, firstLocal_);
    inputs.ack = ack;
    for (int64_t f = inputs.first; f <= scheduled_ && inputs.frames.size() < NetMessage::kMaxFrames;
         ++f)
      inputs.frames.push_back(local_[static_cast<size_t>(f - firstLocal_)]);
    sentUpTo_ = inputs.first + static_cast<int64_t>(inputs.frames.size()) - 1;
    out.push_back(std::move(inputs));
    sent = true;
  }
  if (ping) {
    lastPing_ = now;
    out.push_back(NetMessage::Ping{static_cast<uint32_t>(now)});
    // Held up, a side sends no input: its acknowledgement still goes.
    if (!sent) out.push_back(NetMessage::Inputs{std::max<int64_t>(1, sentUpTo_ + 1), ack, {}});
  }
  return out;
}

bool Lockstep::waiting(int64_t now) const {
  return end_ == End::None && stalledSince_ >= 0 && now - stalledSince_ >= kWaitShown;
}

int Lockstep::secondsLeft(int64_t now) const {
  const int64_t left = kSilenceLimit - (now - lastRemoteInput_);
  // Rounded up, so 0 shows only when the limit is reached.
  return static_cast<int>(std::max<int64_t>(0, (left + 999) / 1000));
}

bool Lockstep::CheckSilence(int64_t now) {
  if (end_ == End::None && now - lastRemoteInput_ >= kSilenceLimit) Finish(End::PeerSilent);
  return end_ != End::None;
}

// The first reason stands; a later one does not replace it.
void Lockstep::Finish(End end) {
  if (end_ == End::None) end_ = end;
}
