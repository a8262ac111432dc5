#include "engine/math/Curve.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

// Keys at 1 -> 10 and 3 -> 30 with slope-matched tangents: a straight line, period 2.
Curve Ramp(CurveWrap pre, CurveWrap post) {
  Curve c = Curve::Linear(1, 10, 3, 30);
  c.preWrap = pre;
  c.postWrap = post;
  return c;
}

TEST(Curve, DegenerateCurves) {
  EXPECT_EQ(Curve().Evaluate(5), 0.0f);
  EXPECT_EQ(Curve().Length(), 0.0f);
  Curve one;
  one.AddKey(2, 7);
  for (float t : {-100.0f, 2.0f, 100.0f}) EXPECT_EQ(one.Evaluate(t), 7.0f);
  EXPECT_EQ(one.Length(), 0.0f);
  // Two keys at the same time, with wrapping on: no division by zero.
  Curve same({{1, 4}, {1, 6}});
  same.postWrap = CurveWrap::Repeat;
  same.preWrap = CurveWrap::PingPong;
  EXPECT_EQ(same.Evaluate(0), 4.0f);
  EXPECT_EQ(same.Evaluate(5), 6.0f);
}

TEST(Curve, EvaluatesPerWrapMode) {
  struct Case {
    CurveWrap pre, post;
    float t, value;
  };
  using W = CurveWrap;
  const Case cases[] = {
      // At and between keys, wrap mode is irrelevant.
      {W::Repeat, W::Repeat, 1, 10},
      {W::Repeat, W::Repeat, 3, 30},
      {W::PingPong, W::PingPong, 2, 20},
      {W::Clamp, W::Clamp, 2.5f, 25},
      // Outside: clamped holds the end values.
      {W::Clamp, W::Clamp, -50, 10},
      {W::Clamp, W::Clamp, 50, 30},
      // Repeat restarts each period of 2.
      {W::Clamp, W::Repeat, 3.5f, 15},
      {W::Clamp, W::Repeat, 5.5f, 15},
      {W::Repeat, W::Clamp, 0.5f, 25},
      {W::Repeat, W::Clamp, -1.5f, 25},
      // Ping-pong runs back down after the end and back up before the start.
      {W::Clamp, W::PingPong, 3.5f, 25},
      {W::Clamp, W::PingPong, 5.5f, 15},
      {W::Clamp, W::PingPong, 5.0f, 10},
      {W::PingPong, W::Clamp, 0.5f, 15},
      {W::PingPong, W::Clamp, -1.5f, 25},
      // Each side uses its own mode.
      {W::Clamp, W::Repeat, -3, 10},
      {W::Repeat, W::Clamp, 7, 30},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Ramp(c.pre, c.post).Evaluate(c.t), c.value, 1e-4f)
        << "t=" << c.t << " pre=" << static_cast<int>(c.pre)
        << " post=" << static_cast<int>(c.post);
  }
}

TEST(Curve, HermiteUsesTangentsInValuePerSecond) {
  // Flat tangents over a 4-second segment: the smoothstep shape.
  const Curve ease = Curve::EaseInOut(0, 0, 4, 8);
  EXPECT_EQ(ease.Evaluate(0), 0.0f);
  EXPECT_EQ(ease.Evaluate(4), 8.0f);
  EXPECT_FLOAT_EQ(ease.Evaluate(2), 4.0f);
  EXPECT_FLOAT_EQ(ease.Evaluate(1), 8.0f * 0.15625f);

  // Slope-matched tangents give a straight line however long the segment; a tangent not scaled
  // by the segment length would bend it.
  const Curve line = Curve::Linear(10, -5, 30, 35);
  for (float t : {10.0f, 12.5f, 20.0f, 27.0f, 30.0f})
    EXPECT_NEAR(line.Evaluate(t), 2 * t - 25, 1e-4f);

  // Left key's out tangent and right key's in tangent drive the segment; the others are unused.
  Curve c({{0, 0, 99, 3}, {1, 0, -3, 99}});
  // Hermite with m0 = 3, m1 = -3 over one second: 3 * (s^3 - 2s^2 + s) - 3 * (s^3 - s^2).
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.75f);
  // A small step after the start rises at the out tangent's rate.
  EXPECT_NEAR(c.Evaluate(1e-3f) / 1e-3f, 3.0f, 1e-2f);
}

TEST(Curve, InfiniteTangentMakesAStep) {
  const float inf = std::numeric_limits<float>::infinity();
  const Curve step({{0, 1, 0, inf}, {1, 5, 0, 0}});
  EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(Curve, AddKeyKeepsKeysSorted) {
  Curve c;
  EXPECT_EQ(c.AddKey(2, 20), 0);
  EXPECT_EQ(c.AddKey(0, 0), 0);
  EXPECT_EQ(c.AddKey(1, 10), 1);
  EXPECT_EQ(c.AddKey(Keyframe{3, 30}), 3);
  EXPECT_EQ(c.AddKey(1, 11), 2);  // after the existing key at the same time
  ASSERT_EQ(c.keys.size(), 5u);
  const float times[] = {0, 1, 1, 2, 3};
  for (size_t i = 0; i < c.keys.size(); ++i) EXPECT_EQ(c.keys[i].time, times[i]);
  EXPECT_EQ(c.keys[1].value, 10.0f);
  EXPECT_EQ(c.keys[2].value, 11.0f);
  EXPECT_EQ(c.Length(), 3.0f);
  const Curve fromUnsorted({{5, 1}, {-1, 2}, {2, 3}});
  EXPECT_EQ(fromUnsorted.keys.front().time, -1.0f);
  EXPECT_EQ(fromUnsorted.keys.back().time, 5.0f);
  EXPECT_EQ(fromUnsorted.Length(), 6.0f);
}

TEST(Curve, ConstantHoldsEverywhere) {
  Curve c = Curve::Constant(0, 2, 3.5f);
  c.postWrap = CurveWrap::PingPong;
  for (float t : {-1.0f, 0.0f, 0.7f, 2.0f, 9.3f}) EXPECT_EQ(c.Evaluate(t), 3.5f);
}

// Reading from a remembered segment must give what the search gives, to the bit, whatever the
// segment was left at: time running forward, backward, jumping, wrapping, sitting on a key, on
// keys that share a time, and at times no segment holds.
TEST(Curve, ReadingFromARememberedSegmentGivesWhatTheSearchGives) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Curve curve({{0, 1, 0, 2},
               {0.25f, 3, -1, 0.5f},
               {0.5f, -2, 0, 0},
               {0.5f, 4, 1, 1},
               {0.75f, 0.5f, inf, 0},
               {1, 2, 0, 0}});
  const float times[] = {0,     0.01f, 0.1f, 0.25f, 0.26f, 0.49f, 0.5f,  0.51f, 0.74f, 0.75f, 0.8f,
                         0.99f, 1,     0.6f, 0.2f,  0.3f,  -0.4f, 1.7f,  2.25f, 3.5f,  -1.1f, 0.5f,
                         0.5f,  inf,   -inf, nan,   0.4f,  1e30f, 0.75f, 0.02f, 0.98f};
  for (const CurveWrap wrap : {CurveWrap::Clamp, CurveWrap::Repeat, CurveWrap::PingPong}) {
    curve.preWrap = wrap;
    curve.postWrap = wrap;
    for (const uint32_t start : {0u, 3u, 6u, 7u, 4000000000u}) {
      uint32_t segment = start;
      for (const float t : times) {
        const float searched = curve.Evaluate(t);
        const float remembered = curve.Evaluate(t, segment);
        if (std::isnan(searched)) {
          EXPECT_TRUE(std::isnan(remembered)) << t;
        } else {
          EXPECT_EQ(std::bit_cast<uint32_t>(remembered), std::bit_cast<uint32_t>(searched))
              << "t " << t << ", wrap " << static_cast<int>(wrap) << ", from " << start;
        }
        EXPECT_LE(segment, curve.keys.size());
      }
    }
  }
  // Fewer than two keys need no segment.
  uint32_t segment = 5;
  EXPECT_EQ(Curve().Evaluate(0.5f, segment), 0.0f);
  EXPECT_EQ(Curve({{0.3f, 7, 0, 0}}).Evaluate(0.5f, segment), 7.0f);
}

}  // namespace
}  // namespace engine
