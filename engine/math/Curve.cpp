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

  const float start = keys.front().time;
  const float end = keys.back().time;
  const float length = end - start;
  if (t < start || t > end) {
    const CurveWrap wrap = t < start ? preWrap : postWrap;
    if (wrap == CurveWrap::Clamp || length <= 0.0f) {
      return t < start ? keys.front().value : keys.back().value;
    }
    t = start +
        (wrap == CurveWrap::Repeat ? Repeat(t - start, length) : PingPong(t - start, length));
  }

  // First key strictly after t; t == end lands on the last key itself.
  const auto right = std::upper_bound(keys.begin(), keys.end(), t,
                                      [](float time, const Keyframe& k) { return time < k.time; });
  if (right == keys.end()) return keys.back().value;
  if (right == keys.begin()) return keys.front().value;
  const Keyframe& k0 = *(right - 1);
  const Keyframe& k1 = *right;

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
