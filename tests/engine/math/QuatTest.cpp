/*
 * Checks quaternion rotations mostly by what they do to known directions, since a quaternion and
 * its negation are the same rotation and raw components can mislead. Angles are in degrees, and in
 * a product the right operand acts first. Vectors are compared by component and orientations
 * through a check that ignores overall sign; exact equality is kept for results that must be the
 * identity or the target itself. Random cases use constant seeds, so they repeat from run to run.
 */
#include "engine/math/Quat.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/math/Random.h"

namespace engine {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float eps = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

::testing::AssertionResult SameRotation(Quat a, Quat b, float eps = 1e-5f) {
  // ApproxEqual accepts q and -q as equal, so this does too. Returning an AssertionResult instead
  // of a bool lets a failure print both quaternions.
  if (Quat::ApproxEqual(a, b, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", "
         << b.y << ", " << b.z << ", " << b.w << ")";
}

float Length(Quat q) {
  // The norm over the four components, which is 1 for a proper rotation; tests use it to catch
  // results that were not normalised.
  return std::sqrt(Quat::Dot(q, q));
}

TEST(Quat, EulerAppliesZThenXThenY) {
  // These three set the signs: positive pitch tips forward down, positive yaw turns forward to the
  // right, and positive roll lifts right to up.
  ExpectNear(Quat::Euler(90, 0, 0) * Vec3::Forward(), Vec3::Down());
  ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
  ExpectNear(Quat::Euler(0, 0, 90) * Vec3::Right(), Vec3::Up());
  // These two tell the orders apart: applying Y before X (or Z) would give a different result.
  ExpectNear(Quat::Euler(90, 90, 0) * Vec3::Forward(), Vec3::Down());
  // Roll first lifts right to up, which the yaw then leaves alone. Yaw first would turn right to
  // back, which the roll would leave there.
  ExpectNear(Quat::Euler(0, 90, 90) * Vec3::Right(), Vec3::Up());

  Random rng(7);
  for (int i = 0; i < 50; ++i) {
    const Vec3 e{rng.Range(-360.0f, 360.0f), rng.Range(-360.0f, 360.0f),
                 rng.Range(-360.0f, 360.0f)};
    // The right operand acts first, so this product reads as Z, then X, then Y.
    const Quat composed = Quat::AngleAxis(e.y, Vec3::Up()) * Quat::AngleAxis(e.x, Vec3::Right()) *
                          Quat::AngleAxis(e.z, Vec3::Forward());
    EXPECT_TRUE(SameRotation(Quat::Euler(e), composed));
    EXPECT_EQ(Quat::Euler(e), Quat::Euler(e.x, e.y, e.z));
  }
}

TEST(Quat, EulerAnglesRoundTripInZeroTo360) {
  struct Case {
    Vec3 in, out;
  };
  // Pitch stays within 90 degrees of level in these rows, so the angles come back as given apart
  // from whole turns: 400 returns as 40, 725 as 5 and -30 as 330.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},           {{10, 20, 30}, {10, 20, 30}},
      {{350, 10, 200}, {350, 10, 200}}, {{-30, -45, -60}, {330, 315, 300}},
      {{0, 359.5f, 0}, {0, 359.5f, 0}}, {{45, 400, 725}, {45, 40, 5}},
      {{89, 0, 0}, {89, 0, 0}},         {{271, 180, 90}, {271, 180, 90}},
  };
  for (const Case& c : cases) {
    const Vec3 got = Quat::Euler(c.in).EulerAngles();
    // Measured around the circle, so 359.999 counts as close to 0; a plain difference would be off
    // by almost 360.
    EXPECT_NEAR(DeltaAngle(got.x, c.out.x), 0.0f, 2e-3f)
        << c.in.x << " " << c.in.y << " " << c.in.z;
    EXPECT_NEAR(DeltaAngle(got.y, c.out.y), 0.0f, 2e-3f)
        << c.in.x << " " << c.in.y << " " << c.in.z;
    EXPECT_NEAR(DeltaAngle(got.z, c.out.z), 0.0f, 2e-3f)
        << c.in.x << " " << c.in.y << " " << c.in.z;
  }
}

TEST(Quat, EulerAnglesAlwaysDescribeTheSameRotationAndStayInRange) {
  Random rng(42);
  for (int i = 0; i < 500; ++i) {
    // Pitch is drawn from the whole turn on purpose. A pitch of 100 with no yaw or roll comes back
    // as (80, 180, 180), different angles for the same rotation.
    const Quat q =
        Quat::Euler(rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f));
    const Vec3 e = q.EulerAngles();
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
    // Pitch comes back within +-90 of level, so (x, y, z) may differ but the rotation may not.
    EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e.x;
    EXPECT_TRUE(SameRotation(Quat::Euler(e), q, 1e-4f));
  }
  // Looking straight up or down, yaw and roll share an axis; the rotation must still survive.
  for (const Vec3 in : {Vec3(90, 30, 0), Vec3(90, 30, 40), Vec3(270, 10, 80), Vec3(-90, 0, 15)}) {
    const Quat q = Quat::Euler(in);
    EXPECT_TRUE(SameRotation(Quat::Euler(q.EulerAngles()), q, 1e-4f)) << in.x << " " << in.y;
  }
  // A hair below zero must wrap to just under 360 or to 0, never to 360 itself.
  const Vec3 e = Quat::Euler(-1e-5f, -1e-5f, -1e-5f).EulerAngles();
  // Floats just below 360 are about 3e-5 apart, so -1e-5 + 360 rounds to exactly 360. Wrapping by
  // addition alone would therefore break the half-open range.
  EXPECT_LT(e.x, 360.0f);
  EXPECT_LT(e.y, 360.0f);
  EXPECT_LT(e.z, 360.0f);
}

TEST(Quat, CompositionAppliesRightOperandFirst) {
  const Quat yaw = Quat::AngleAxis(90, Vec3::Up());
  const Quat pitch = Quat::AngleAxis(90, Vec3::Right());
  ExpectNear((yaw * pitch) * Vec3::Forward(), Vec3::Down());
  // Yaw first turns forward to the right, and the pitch, which turns about that same axis, leaves
  // it there.
  ExpectNear((pitch * yaw) * Vec3::Forward(), Vec3::Right());
  ExpectNear((yaw * pitch) * Vec3::Forward(), yaw * (pitch * Vec3::Forward()));
}

TEST(Quat, AngleAxisIgnoresAxisLengthAndZeroAxis) {
  EXPECT_TRUE(SameRotation(Quat::AngleAxis(40, Vec3(0, 5, 0)), Quat::AngleAxis(40, Vec3::Up())));
  // A zero axis names no direction to turn about, so the angle is ignored.
  EXPECT_EQ(Quat::AngleAxis(40, Vec3{}), Quat::Identity());
  ExpectNear(Quat::AngleAxis(180, Vec3::Up()) * Vec3::Forward(), Vec3::Back());
}

TEST(Quat, LookRotationPointsForwardAndRespectsUp) {
  const Quat toRight = Quat::LookRotation(Vec3::Right());
  ExpectNear(toRight * Vec3::Forward(), Vec3::Right());
  ExpectNear(toRight * Vec3::Up(), Vec3::Up());
  EXPECT_TRUE(SameRotation(toRight, Quat::Euler(0, 90, 0)));

  // Forward is unchanged here, so the up hint alone decides the roll.
  const Quat rolled = Quat::LookRotation(Vec3::Forward(), Vec3::Right());
  ExpectNear(rolled * Vec3::Forward(), Vec3::Forward());
  ExpectNear(rolled * Vec3::Up(), Vec3::Right());

  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Forward()), Quat::Identity()));
  // Facing back has to be a half turn about up; a half turn about right would also face back but
  // leave the view upside down.
  ExpectNear(Quat::LookRotation(Vec3::Back()) * Vec3::Up(), Vec3::Up());

  Random rng(3);
  for (int i = 0; i < 100; ++i) {
    const Vec3 f = rng.InsideUnitSphere() * 10.0f;
    const Vec3 up = rng.InsideUnitSphere();
    // With forward and hint nearly parallel, or forward nearly zero, the cross product is too
    // small to give a dependable up. Those inputs are tested separately below.
    if (f.Magnitude() < 0.1f || Vec3::Angle(f, up) < 5.0f || Vec3::Angle(f, up) > 175.0f) continue;
    const Quat q = Quat::LookRotation(f, up);
    EXPECT_NEAR(Length(q), 1.0f, 1e-5f);
    ExpectNear(q * Vec3::Forward(), f.Normalized(), 1e-4f);
    const Vec3 newUp = q * Vec3::Up();
    // The new up lies in the plane of forward and the hint, on the hint's side.
    EXPECT_NEAR(Vec3::Dot(newUp, Vec3::Cross(f, up).Normalized()), 0.0f, 1e-4f);
    // The plane check alone would also pass a result rolled by 180 degrees; the sign of this
    // product rules that out.
    EXPECT_GT(Vec3::Dot(newUp, up), 0.0f);
  }
}

TEST(Quat, LookRotationDegenerateInputsStayValid) {
  EXPECT_EQ(Quat::LookRotation(Vec3{}), Quat::Identity());
  // With forward along the up hint the roll is undetermined, so only the unit length and the
  // forward direction are checked.
  for (const Vec3 f : {Vec3::Up(), Vec3::Down(), Vec3(0, 3, 0)}) {
    const Quat q = Quat::LookRotation(f, Vec3::Up());
    EXPECT_NEAR(Length(q), 1.0f, 1e-5f);
    ExpectNear(q * Vec3::Forward(), f.Normalized());
  }
  const Quat zeroUp = Quat::LookRotation(Vec3::Right(), Vec3{});
  ExpectNear(zeroUp * Vec3::Forward(), Vec3::Right());
}

TEST(Quat, FromToRotationMapsDirections) {
  // Opposite directions are the hard rows: their cross product is zero, so an axis perpendicular
  // to them has to be chosen some other way. Rows with unequal lengths show that only direction
  // counts.
  const Vec3 pairs[][2] = {
      {Vec3::Forward(), Vec3::Right()},  {Vec3::Up(), Vec3(1, 1, 0)},
      {Vec3::Forward(), Vec3::Back()},   {Vec3::Up(), Vec3::Down()},
      {Vec3::Right(), Vec3::Left()},     {Vec3(1, 2, 3), Vec3(1, 2, 3) * 4.0f},
      {Vec3(1, 2, 3), Vec3(-2, -4, -6)}, {Vec3(0.3f, -2, 5), Vec3(-4, 1, 0.5f)},
  };
  for (const auto& p : pairs) {
    const Quat q = Quat::FromToRotation(p[0], p[1]);
    EXPECT_NEAR(Length(q), 1.0f, 1e-5f);
    ExpectNear(q * p[0].Normalized(), p[1].Normalized());
  }
  EXPECT_EQ(Quat::FromToRotation(Vec3{}, Vec3::Up()), Quat::Identity());
}

TEST(Quat, AngleBetweenOrientations) {
  EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::AngleAxis(30, Vec3(1, 2, 3))), 30.0f, 1e-4f);
  // 200 degrees one way is 160 the other, and the smaller angle is reported.
  EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::AngleAxis(200, Vec3::Up())), 160.0f, 1e-4f);
  const Quat q = Quat::Euler(10, 20, 30);
  EXPECT_EQ(Quat::Angle(q, q), 0.0f);
  // For nearly equal inputs the dot product can round to just above 1, where acos gives NaN; a NaN
  // would fail this check.
  EXPECT_NEAR(Quat::Angle(q, Quat::Euler(10, 20, 30.00001f)), 0.0f, 1e-4f);
  EXPECT_NEAR(Quat::Angle(q, Quat{-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-4f);
  // Small angles stay accurate rather than collapsing to zero.
  EXPECT_NEAR(Quat::Angle(q, Quat::AngleAxis(0.05f, Vec3::Up()) * q), 0.05f, 1e-3f);
}

TEST(Quat, SlerpAndLerpTakeTheShortWay) {
  const Quat a = Quat::AngleAxis(10, Vec3::Up());
  const Quat b = Quat::AngleAxis(350, Vec3::Up());  // stored with w < 0: the long way is 340 deg
  // Makes sure the pair really has opposite signs, with a dot product of cos 170, about -0.98.
  // Otherwise the short-way cases below would prove nothing.
  ASSERT_LT(Quat::Dot(a, b), 0.0f);
  EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0.5f), Quat::Identity()));
  // The two are 20 degrees apart through 0, so halfway is no rotation. Blending without flipping
  // one sign would head for 180.
  EXPECT_TRUE(SameRotation(Quat::Lerp(a, b, 0.5f), Quat::Identity()));

  // Slerp and Lerp share a signature, so one loop over function pointers holds both to the same
  // rules.
  for (auto blend : {&Quat::Slerp, &Quat::Lerp}) {
    EXPECT_TRUE(SameRotation(blend(a, b, 0.0f), a));
    EXPECT_TRUE(SameRotation(blend(a, b, 1.0f), b));
    EXPECT_TRUE(SameRotation(blend(a, b, -1.0f), a));  // t clamped
    EXPECT_TRUE(SameRotation(blend(a, b, 3.0f), b));
    // A straight blend of two unit quaternions is shorter than 1, so Lerp has to normalise its
    // result.
    EXPECT_NEAR(Length(blend(a, b, 0.3f)), 1.0f, 1e-5f);
  }
}

TEST(Quat, SlerpMovesAtConstantAngularSpeed) {
  const Quat a = Quat::Euler(0, 0, 0);
  const Quat b = Quat::AngleAxis(120, Vec3(1, 1, 0));
  for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) {
    // The angle covered must grow in proportion to t: a quarter of the way is 30 degrees of the
    // 120.
    EXPECT_NEAR(Quat::Angle(a, Quat::Slerp(a, b, t)), 120.0f * t, 1e-3f) << t;
  }
  // 120 * 1.25 = 150 stays under 180, beyond which Angle would report the shorter way round.
  EXPECT_NEAR(Quat::Angle(a, Quat::SlerpUnclamped(a, b, 1.25f)), 150.0f, 1e-3f);
}

TEST(Quat, RotateTowardsStepsAndLandsExactly) {
  const Quat from = Quat::Identity();
  const Quat to = Quat::AngleAxis(90, Vec3::Up());
  const Quat step = Quat::RotateTowards(from, to, 30);
  EXPECT_TRUE(SameRotation(step, Quat::AngleAxis(30, Vec3::Up())));
  // A step larger than the 90 degrees remaining returns the target itself, hence exact equality.
  EXPECT_EQ(Quat::RotateTowards(from, to, 100), to);
  // No arc is left here, so a fraction computed as step over angle would divide by zero.
  EXPECT_EQ(Quat::RotateTowards(to, to, 5), to);
}

TEST(Quat, InverseUndoesRotation) {
  const Quat q = Quat::Euler(33, -71, 150);
  EXPECT_TRUE(SameRotation(q * q.Inverse(), Quat::Identity()));
  EXPECT_TRUE(SameRotation(Quat::Inverse(q) * q, Quat::Identity()));
  ExpectNear(q.Inverse() * (q * Vec3(1, 2, 3)), Vec3(1, 2, 3), 1e-5f);
  // Non-unit input: inverse is still the multiplicative inverse.
  const Quat big{q.x * 3, q.y * 3, q.z * 3, q.w * 3};
  // The length is 3, so the conjugate alone would leave a product of length 9; the inverse must
  // also divide by the squared length.
  EXPECT_TRUE(SameRotation(big * big.Inverse(), Quat::Identity()));
}

TEST(Quat, NormalizedAndApproxEqual) {
  // A zero quaternion has no length to divide by and becomes the identity.
  EXPECT_EQ((Quat{0, 0, 0, 0}).Normalized(), Quat::Identity());
  EXPECT_TRUE(SameRotation((Quat{0, 0, 0, 5}).Normalized(), Quat::Identity()));
  const Quat q = Quat::Euler(10, 20, 30);
  EXPECT_TRUE(Quat::ApproxEqual(q, Quat{-q.x, -q.y, -q.z, -q.w}));
  EXPECT_FALSE(Quat::ApproxEqual(q, Quat::Euler(10, 20, 31)));
  EXPECT_FALSE(Quat::ApproxEqual(q, Quat{-q.x, q.y, q.z, q.w}));  // conjugate is not the same
  // Plain equality has no tolerance, so even a thousandth of a degree of roll counts as different.
  EXPECT_NE(q, Quat::Euler(10, 20, 30.001f));
}

}  // namespace
}  // namespace engine
