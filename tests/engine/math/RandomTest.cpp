#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

std::vector<uint32_t> Draw(Random& rng, int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(rng.NextU32());
  return out;
}

TEST(Random, SameSeedSameSequence) {
  Random a(1234), b(1234), c(1235);
  const auto seqA = Draw(a, 100);
  EXPECT_EQ(seqA, Draw(b, 100));
  EXPECT_NE(seqA, Draw(c, 100));
  a.Seed(1234);  // reseeding restarts the stream
  EXPECT_EQ(seqA, Draw(a, 100));
  Random d;  // default seed is 0, like an explicit 0
  Random e(0);
  EXPECT_EQ(Draw(d, 10), Draw(e, 10));
}

TEST(Random, SequenceIsPinned) {
  // Saved seeds (replays, level generation) depend on this exact stream; changing the generator
  // or its seeding must be a deliberate decision that updates these values.
  Random rng(42);
  const std::vector<uint32_t> expected = {1776835114u, 4165204688u, 17111135u, 2317295270u};
  EXPECT_EQ(Draw(rng, 4), expected);
}

TEST(Random, IntRangeExcludesUpperBound) {
  struct Case {
    int lo, hi;
  };
  const Case cases[] = {{0, 2}, {-3, 4}, {5, 6}, {0, 10}, {-1000, 1000}};
  Random rng(9);
  for (const Case& c : cases) {
    std::vector<int> counts(static_cast<size_t>(c.hi - c.lo), 0);
    for (int i = 0; i < 20000; ++i) {
      const int v = rng.Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      ++counts[static_cast<size_t>(v - c.lo)];
    }
    if (counts.size() <= 10) {
      // Small ranges: every value turns up about equally often.
      for (int n : counts) EXPECT_NEAR(n, 20000.0 / counts.size(), 20000.0 / counts.size() * 0.1);
    }
  }
  EXPECT_EQ(rng.Range(5, 5), 5);
  EXPECT_EQ(rng.Range(5, 2), 5);
  // A span of 3 × 2^30: a plain multiply-and-shift would give every value ≡ 0 (mod 3) two of
  // the 2^32 draws and the others one; the rejection keeps all three classes equal.
  {
    const int lo = INT_MIN;
    const int hi = static_cast<int>(static_cast<int64_t>(INT_MIN) + (int64_t{3} << 30));
    int classes[3] = {0, 0, 0};
    for (int i = 0; i < 30000; ++i) ++classes[(static_cast<int64_t>(rng.Range(lo, hi)) - lo) % 3];
    for (int n : classes) EXPECT_NEAR(n, 10000, 500);
  }
  // The full int span must not overflow.
  for (int i = 0; i < 1000; ++i) {
    const int v = rng.Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
  }
}

TEST(Random, FloatRangeStaysInsideInclusiveBounds) {
  Random rng(10);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = rng.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
    const float r = rng.Range(0.1f, 0.3f);
    ASSERT_GE(r, 0.1f);
    ASSERT_LE(r, 0.3f);
    const float s = rng.Range(5.0f, -5.0f);  // reversed bounds still stay between them
    ASSERT_GE(s, -5.0f);
    ASSERT_LE(s, 5.0f);
  }
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
  EXPECT_EQ(rng.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, UnitSphereAndCircleAreFilledUniformly) {
  Random rng(21);
  const int n = 20000;
  int innerSphere = 0, innerCircle = 0;
  for (int i = 0; i < n; ++i) {
    const Vec3 p = rng.InsideUnitSphere();
    ASSERT_LE(p.SqrMagnitude(), 1.0f);
    if (p.Magnitude() < 0.5f) ++innerSphere;
    const Vec2 q = rng.InsideUnitCircle();
    ASSERT_LE(q.SqrMagnitude(), 1.0f);
    if (q.Magnitude() < 0.5f) ++innerCircle;
  }
  // Uniform by volume / area: radius below 1/2 holds 1/8 of the ball and 1/4 of the disc
  // (a random direction times a uniform radius would put half of the points there).
  EXPECT_NEAR(innerSphere / static_cast<double>(n), 0.125, 0.01);
  EXPECT_NEAR(innerCircle / static_cast<double>(n), 0.25, 0.015);
}

}  // namespace
}  // namespace engine
