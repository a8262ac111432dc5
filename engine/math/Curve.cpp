#include "engine/math/Curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/math/MathUtil.h"

namespace engine {

namespace {

bool EarlierThan(const Keyframe& a, const Keyframe& b) {
  return a.time < b.time;
}

// Maps t into the keys' time span by the wraps; false when t is clamped, with `value` set.
// Two keys at least.
[[gnu::always_inline]] inline bool Wrap(const Curve& c, float& t, float& value) {
  const std::vector<Keyframe>& keys = c.keys;
  const float start = keys.front().time;
  const float end = keys.back().time;
  const float length = end - start;
  if (t < start || t > end) {
    const CurveWrap wrap = t < start ? c.preWrap : c.postWrap;
    if (wrap == CurveWrap::Clamp || length <= 0.0f) {
      value = t < start ? keys.front().value : keys.back().value;
      return false;
    }
    t = start +
        (wrap == CurveWrap::Repeat ? Repeat(t - start, length) : PingPong(t - start, length));
  }
  return true;
}

size_t FirstKeyAfter(const std::vector<Keyframe>& keys, float t) {
  const auto right = std::upper_bound(keys.begin(), keys.end(), t,
                                      [](float time, const Keyframe& k) { return time < k.time; });
  return static_cast<size_t>(right - keys.begin());
}

// The value at t between keys[right - 1] and keys[right]; `right` is the first key after t.
[[gnu::always_inline]] inline float Segment(const std::vector<Keyframe>& keys, size_t right,
                                            float t) {
  // t == end lands on the last key itself.
  if (right == keys.size()) return keys.back().value;
  if (right == 0) return keys.front().value;
  const Keyframe& k0 = keys[right - 1];
  const Keyframe& k1 = keys[right];

  const float dt = k1.time - k0.time;
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace

Curve::Curve(std::vector<Keyframe> keyframes) : keys(std::move(keyframes)) {
  std::stable_sort(keys.begin(), keys.end(), EarlierThan);
}

int Curve::AddKey(const Keyframe& key) {
  const auto it = std::upper_bound(keys.begin(), keys.end(), key, EarlierThan);
  const auto inserted = keys.insert(it, key);  // may reallocate: take begin() only after
  return static_cast<int>(inserted - keys.begin());
}

float Curve::Length() const {
  return keys.size() < 2 ? 0.0f : keys.back().time - keys.front().time;
}

float Curve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (keys.size() == 1) return keys.front().value;
  float value;
  if (!Wrap(*this, t, value)) return value;
  return Segment(keys, FirstKeyAfter(keys, t), t);
}

float Curve::Evaluate(float t, uint32_t& segment) const {
  if (keys.empty()) return 0.0f;
  if (keys.size() == 1) return keys.front().value;
  float value;
  if (!Wrap(*this, t, value)) return value;
  // `right` is the first key after t when the key before it is not after t and it is (the keys
  // are sorted); else the next segment is tried, and last the search.
  const size_t n = keys.size();
  const auto fits = [&](size_t right) {
    return right <= n && (right == 0 || !(t < keys[right - 1].time)) &&
           (right == n || t < keys[right].time);
  };
  size_t right = segment;
  if (!fits(right) && !fits(++right)) right = FirstKeyAfter(keys, t);
  segment = static_cast<uint32_t>(right);
  return Segment(keys, right, t);
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::Constant(float t0, float t1, float value) {
  return Curve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

}  // namespace engine
