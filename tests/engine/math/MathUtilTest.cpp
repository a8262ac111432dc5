/*
 * Checks the scalar helpers, mostly through tables of input and expected output. The rows sit
 * where such functions tend to differ: ties, negative input, empty ranges, wrap points, and values
 * an int cannot hold. Exact comparison is used where the result is representable, and a float
 * tolerance where rounding is expected.
 */
#include "engine/math/MathUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(MathUtil, RoundHalfEvenTiesGoToEven) {
  struct Case {
    float in, out;
  };
  // 2.4999998 and 2.5000002 are the floats on either side of 2.5, showing that only an exact tie
  // goes to the even neighbour. The comparison treats -0 and 0 as equal, so the sign of a zero
  // result is not checked.
  const Case cases[] = {
      {0.5f, 0.0f},
      {1.5f, 2.0f},
      {2.5f, 2.0f},
      {3.5f, 4.0f},
      {-0.5f, -0.0f},
      {-1.5f, -2.0f},
      {-2.5f, -2.0f},
      {-3.5f, -4.0f},
      {2.4999998f, 2.0f},
      {2.5000002f, 3.0f},
      {-2.6f, -3.0f},
      {7.0f, 7.0f},
      {0.0f, 0.0f},
      // Largest float with a .5 fraction: the tie goes to the even neighbour above.
      {8388607.5f, 8388608.0f},
      {16777216.0f, 16777216.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
  }
}

TEST(MathUtil, IntConversionsRoundTheRightWayAndSaturate) {
  EXPECT_EQ(FloorToInt(-0.5f), -1);
  EXPECT_EQ(CeilToInt(-0.5f), 0);
  EXPECT_EQ(FloorToInt(2.0f), 2);
  EXPECT_EQ(CeilToInt(2.0001f), 3);
  // 3e9 is beyond INT_MAX, about 2.147e9, and a plain cast of it would be undefined. Conversions
  // stop at the nearest limit instead, and NaN becomes 0.
  EXPECT_EQ(RoundToInt(3e9f), INT_MAX);
  EXPECT_EQ(FloorToInt(-3e9f), INT_MIN);
  EXPECT_EQ(CeilToInt(std::numeric_limits<float>::infinity()), INT_MAX);
  EXPECT_EQ(RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MathUtil, SignTreatsZeroAsPositive) {
  EXPECT_EQ(Sign(0.0f), 1.0f);
  EXPECT_EQ(Sign(-0.0f), 1.0f);
  EXPECT_EQ(Sign(3.0f), 1.0f);
  EXPECT_EQ(Sign(-1e-30f), -1.0f);
}

TEST(MathUtil, LerpFamilyClampsWhereItShould) {
  EXPECT_EQ(Lerp(2.0f, 4.0f, 1.5f), 4.0f);
  EXPECT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_EQ(LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
  EXPECT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_EQ(InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  // A range may run downwards: (3.5 - 4) / (2 - 4) = 0.25.
  EXPECT_EQ(InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
  EXPECT_EQ(InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);  // degenerate range, no division by zero
  EXPECT_EQ(Clamp(5, 0, 3), 3);
  EXPECT_EQ(Clamp(-0.5f, 0.0f, 1.0f), 0.0f);
}

TEST(MathUtil, MoveTowardsStopsAtTarget) {
  EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
  // Only 1 remains, less than the step of 3, so the result is the target and not 12.
  EXPECT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  EXPECT_EQ(MoveTowards(10.0f, 10.0f, 3.0f), 10.0f);
}

TEST(MathUtil, RepeatAndPingPongHandleNegativeTime) {
  // Repeat has period 2 and PingPong period 4. For t = -0.5, Repeat gives -0.5 + 2 = 1.5; PingPong
  // wraps to 3.5, which lies on the way down, giving 4 - 3.5 = 0.5. At t = 2 Repeat has restarted
  // at 0 while PingPong is at its peak.
  struct Case {
    float t, repeat, pingPong;
  };
  // Length 2 throughout.
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},  {0.5f, 0.5f, 0.5f},    {2.0f, 0.0f, 2.0f},  {2.5f, 0.5f, 1.5f},
      {4.5f, 0.5f, 0.5f},  {-0.5f, 1.5f, 0.5f},   {-2.5f, 1.5f, 1.5f}, {3.0f, 1.0f, 1.0f},
      {-4.0f, 0.0f, 0.0f}, {5.75f, 1.75f, 1.75f}, {7.5f, 1.5f, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Repeat(c.t, 2.0f), c.repeat) << c.t;
    EXPECT_FLOAT_EQ(PingPong(c.t, 2.0f), c.pingPong) << c.t;
  }
}

TEST(MathUtil, DeltaAngleIsShortestSignedArc) {
  struct Case {
    float a, b, delta;
  };
  // Half a turn is reported as +180 from either direction, so 0 to -180 gives 180, while 0 to 181
  // is shorter backwards and gives -179.
  const Case cases[] = {
      {0, 90, 90},    {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {180, 0, 180},
      {0, -180, 180}, {720, 45, 45}, {-45, 45, 90}, {0, 540, 180},  {90, 90, 0},   {0, 181, -179},
  };
  for (const Case& c : cases) {
    const float d = DeltaAngle(c.a, c.b);
    EXPECT_FLOAT_EQ(d, c.delta) << c.a << " -> " << c.b;
    // The range is open at -180 and closed at 180, which gives every arc a single answer.
    EXPECT_GT(d, -180.0f);
    EXPECT_LE(d, 180.0f);
  }
  // The arc is +20, so halfway is 350 + 10 = 360; the result is not wrapped back to 0.
  EXPECT_FLOAT_EQ(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(LerpAngle(10.0f, 350.0f, 2.0f), -10.0f);  // t clamped
}

TEST(MathUtil, SmoothStepEasesAndClamps) {
  EXPECT_EQ(SmoothStep(2.0f, 4.0f, 0.0f), 2.0f);
  EXPECT_EQ(SmoothStep(2.0f, 4.0f, 1.0f), 4.0f);
  EXPECT_EQ(SmoothStep(2.0f, 4.0f, 0.5f), 3.0f);
  // 3t^2 - 2t^3 at 0.25 is 0.1875 - 0.03125 = 0.15625.
  EXPECT_FLOAT_EQ(SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f);
  EXPECT_EQ(SmoothStep(2.0f, 4.0f, 7.0f), 4.0f);
}

TEST(MathUtil, ApproximatelyScalesWithMagnitude) {
  EXPECT_TRUE(Approximately(0.0f, 0.0f));
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 5e-7f));
  EXPECT_FALSE(Approximately(1.0f, 1.00001f));
  // At a million a gap of 0.5 is 5e-7 of the value and passes, while a gap of 2 is 2e-6 and fails.
  EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Approximately(1e6f, 1e6f + 2.0f));
  // Next to zero the allowed gap must shrink below 1e-30, so this is no test for "almost zero".
  EXPECT_FALSE(Approximately(0.0f, 1e-30f));
}

TEST(MathUtil, AngleConstantsAreInverse) {
  EXPECT_FLOAT_EQ(180.0f * kDeg2Rad, kPi);
  EXPECT_FLOAT_EQ(kPi * kRad2Deg, 180.0f);
  EXPECT_GT(kEpsilon, 0.0f);
  // Far too small to absorb rounding error: adding it to 1 leaves 1 unchanged.
  EXPECT_LT(kEpsilon, 1e-37f);
}

}  // namespace
}  // namespace engine
