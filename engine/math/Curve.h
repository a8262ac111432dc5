#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// Tangents are slopes in value units per second of curve time.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  // The declared fields, for the engine's field visitors (copies, data assets, inspection).
  template <class Visitor>
  void Fields(Visitor& v) {
    v("time", time);
    v("value", value);
    v("inTangent", inTangent);
    v("outTangent", outTangent);
  }
};

// How a curve is extended before its first key or after its last.
enum class CurveWrap { Clamp, Repeat, PingPong };

// Piecewise cubic Hermite curve through keyframes kept sorted by time.
class Curve {
 public:
  Curve() = default;
  // Sorts the keys by time (stable, so equal times keep their order).
  explicit Curve(std::vector<Keyframe> keyframes);

  // Inserts keeping keys sorted, after any keys at the same time; returns the new key's index.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }

  // Empty curves give 0, single keys their value. An infinite tangent on either side makes the
  // segment a step holding the left key's value.
  float Evaluate(float t) const;
  // The same value, finding the keys around t from `segment` (the index of the first key after
  // t, as the last call with it left it) before searching: a curve sampled forward in small
  // steps is read without a search. Any starting value is safe.
  float Evaluate(float t, uint32_t& segment) const;
  // Time from the first key to the last; 0 with fewer than two keys.
  float Length() const;

  // Straight line; each key's tangents are the line's slope.
  static Curve Linear(float t0, float v0, float t1, float v1);
  static Curve Constant(float t0, float t1, float value);
  // Flat tangents at both ends: starts and finishes at rest.
  static Curve EaseInOut(float t0, float v0, float t1, float v1);

  std::vector<Keyframe> keys;
  CurveWrap preWrap = CurveWrap::Clamp;
  CurveWrap postWrap = CurveWrap::Clamp;

  // The declared fields, for the engine's field visitors. Keys read from data in any order are
  // sorted by time again, as Evaluate needs them.
  template <class Visitor>
  void Fields(Visitor& v) {
    v("keys", keys);
    v("preWrap", preWrap);
    v("postWrap", postWrap);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  }
};

}  // namespace engine
