#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/OpArg.h"
#include "engine/math/Curve.h"

namespace engine {

// What one track of a clip drives on its target object.
enum class AnimatedProperty : uint8_t {
  PositionX,  // local position, units
  PositionY,
  PositionZ,
  RotationX,  // local Euler angles, degrees
  RotationY,
  RotationZ,
  ScaleX,  // local scale
  ScaleY,
  ScaleZ,
  ColorR,  // colour of the target's AnimatedAppearance, 0..1
  ColorG,
  ColorB,
  ColorA,
  Active,   // the target object's own active flag (step track)
  Visible,  // AnimatedAppearance::SetVisible (step track)
  Picture,  // AnimatedAppearance::SetPicture (step track)
};

constexpr bool IsStepProperty(AnimatedProperty p) {
  return p == AnimatedProperty::Active || p == AnimatedProperty::Visible ||
         p == AnimatedProperty::Picture;
}

// How playback time maps onto a clip's time.
enum class WrapMode : int32_t {
  Default,       // the clip's own setting: Loop when it loops, else Once
  Once,          // to the end and stop (an Animation component stops; an Animator state holds)
  Loop,          // from the start again
  PingPong,      // back and forth
  ClampForever,  // holds the last pose and keeps playing
};

// A float property over time. `path` names the target: "" for the animated object itself, else
// a child by name, or a path of names separated by '/'.
struct FloatTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::PositionX;
  Curve curve;
};

// A key of a step track holds its value from its time until the next key's.
struct StepKey {
  float time = 0;
  int32_t value = 0;  // 0 or 1 for flags; an index into AnimationClip::pictures for pictures
};

struct StepTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::Active;
  std::vector<StepKey> keys;  // sorted by time

  // Before the first key the first key's value holds.
  int32_t Evaluate(float time) const {
    if (keys.empty()) return 0;
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const StepKey& k) { return t < k.time; });
    return after == keys.begin() ? keys.front().value : (after - 1)->value;
  }
};

// Calls the named operation on the animated object's components when playback passes `time`.
struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string function;
  OpArg argument;
};

// Keyframed motion of an object and its children, with events. Shared, read-only data once
// loaded (see AnimationLibrary); players keep their own time.
class AnimationClip final : public Asset {
 public:
  float length = 0;  // seconds
  bool loop = false;
  std::vector<FloatTrack> floatTracks;
  std::vector<StepTrack> stepTracks;
  std::vector<std::string> pictures;   // the names picture tracks step through
  std::vector<AnimationEvent> events;  // sorted by time

  // The wrap actually used for `requested` (Default resolves to the clip's own setting).
  WrapMode Resolve(WrapMode requested) const {
    if (requested != WrapMode::Default) return requested;
    return loop ? WrapMode::Loop : WrapMode::Once;
  }

  // Clip time, 0..length, at `seconds` of playback.
  float WrapTime(double seconds, WrapMode wrap) const;

  // Calls fn(event) for each event that playback passes going from `from` to `to` seconds
  // (playback time, not wrapped), in the order playback meets them. An event counts once per
  // pass: the interval is (from, to], or [from, to] with `includeFrom` (a fresh start, so events
  // right at the start fire once). Backwards playback walks [to, from) likewise. Loops and
  // ping-pong passes repeat events; a clamped clip passes each at most once.
  template <class F>
  void ForEachEventPassed(double from, double to, bool includeFrom, WrapMode wrap, F&& fn) const;

 private:
  // Bounds the repeats of a tiny looping clip over one long frame.
  static constexpr int kMaxCyclesPerCall = 256;
};

inline float AnimationClip::WrapTime(double seconds, WrapMode wrap) const {
  const double len = length;
  if (len <= 0) return 0;
  switch (Resolve(wrap)) {
    case WrapMode::Loop: {
      double t = std::fmod(seconds, len);
      if (t < 0) t += len;
      return static_cast<float>(t);
    }
    case WrapMode::PingPong: {
      double t = std::fmod(seconds, 2 * len);
      if (t < 0) t += 2 * len;
      return static_cast<float>(t <= len ? t : 2 * len - t);
    }
    default:
      return static_cast<float>(std::clamp(seconds, 0.0, len));
  }
}

template <class F>
void AnimationClip::ForEachEventPassed(double from, double to, bool includeFrom, WrapMode wrap,
                                       F&& fn) const {
  if (events.empty()) return;
  const bool forward = to >= from;
  // True for a point inside the half-open interval the playback covered.
  const auto covered = [&](double lo, double hi, double p) {
    if (forward) return (includeFrom ? p >= lo : p > lo) && p <= hi;
    return (includeFrom ? p <= lo : p < lo) && p >= hi;
  };
  const double len = length;
  wrap = Resolve(wrap);
  const int count = static_cast<int>(events.size());

  if (len <= 0 || (wrap != WrapMode::Loop && wrap != WrapMode::PingPong)) {
    const double a = std::clamp(from, 0.0, std::max(len, 0.0));
    const double b = std::clamp(to, 0.0, std::max(len, 0.0));
    if (a == b && !includeFrom) return;
    for (int k = 0; k < count; ++k) {
      const AnimationEvent& e = events[static_cast<size_t>(forward ? k : count - 1 - k)];
      if (covered(a, b, e.time)) fn(e);
    }
    return;
  }

  // Each event sits at fixed points of playback time: one per loop, or two per ping-pong period
  // (out and back; an event at either end only once). Walk the periods the interval touches.
  const double period = wrap == WrapMode::Loop ? len : 2 * len;
  const double lo = std::min(from, to);
  const double hi = std::max(from, to);
  double first = std::floor(lo / period) - 1;
  if (lo >= 0) first = std::max(first, 0.0);
  double last = std::floor(hi / period) + 1;
  if (last - first > kMaxCyclesPerCall) {
    if (forward)
      first = last - kMaxCyclesPerCall;
    else
      last = first + kMaxCyclesPerCall;
  }
  const double step = forward ? 1 : -1;
  for (double c = forward ? first : last; forward ? c <= last : c >= first; c += step) {
    const double base = c * period;
    // Out: events in ascending order; back (ping-pong): descending. Reversed when going back.
    for (int half = 0; half < 2; ++half) {
      const int h = forward ? half : 1 - half;
      if (h == 1 && wrap != WrapMode::PingPong) continue;
      for (int k = 0; k < count; ++k) {
        const bool ascending = (h == 0) == forward;
        const AnimationEvent& e = events[static_cast<size_t>(ascending ? k : count - 1 - k)];
        const double at = e.time;
        if (h == 1 && (at <= 0 || at >= len)) continue;
        const double p = h == 0 ? base + at : base + 2 * len - at;
        if (covered(from, to, p)) fn(e);
      }
    }
  }
}

}  // namespace engine
