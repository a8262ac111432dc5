/*
 * Checks the arithmetic and geometry of the two-, three- and four-component vector types against
 * values worked out by hand. The tests share no state and can run in any order. Results that
 * floats hold exactly are compared with ==, while results that go through a square root or an
 * angle mostly get a tolerance. Degenerate input such as zero vectors and near-parallel pairs is
 * covered beside the ordinary cases, because a NaN from one of these functions would spread into
 * whatever uses it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace engine {
namespace {

// Compares per component, so a failure names the axis that is off.
void ExpectNear(Vec3 actual, Vec3 expected, float eps = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(Vec, NormalizedLeavesTinyVectorsAtZero) {
  EXPECT_EQ(Vec2{}.Normalized(), Vec2::Zero());
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ((Vec2{1e-6f, 0}.Normalized()), Vec2::Zero());
  EXPECT_EQ(Vec3{}.Normalized(), Vec3::Zero());
  EXPECT_EQ(Vec3(0, 9e-6f, 0).Normalized(), Vec3::Zero());
  // Together with the 9e-6 case above, this puts the cut-off length between 9e-6 and 2e-5.
  EXPECT_FLOAT_EQ(Vec3(0, 2e-5f, 0).Normalized().y, 1.0f);
  const Vec3 n = Vec3(3, 0, 4).Normalized();
  EXPECT_FLOAT_EQ(n.x, 0.6f);
  EXPECT_FLOAT_EQ(n.z, 0.8f);
  EXPECT_FLOAT_EQ((Vec2{-3, 4}.Normalized().Magnitude()), 1.0f);
}

TEST(Vec, CrossFollowsAxisOrder) {
  EXPECT_EQ(Vec3::Cross(Vec3::Right(), Vec3::Up()), Vec3::Forward());
  EXPECT_EQ(Vec3::Cross(Vec3::Up(), Vec3::Forward()), Vec3::Right());
  EXPECT_EQ(Vec3::Cross(Vec3::Forward(), Vec3::Right()), Vec3::Up());
  // Swapping the operands negates the result.
  EXPECT_EQ(Vec3::Cross(Vec3::Up(), Vec3::Right()), Vec3::Back());
}

TEST(Vec, AnglesAreInDegreesAndSigned) {
  EXPECT_FLOAT_EQ(Vec2::Angle(Vec2::Right(), Vec2::Up()), 90.0f);
  EXPECT_FLOAT_EQ(Vec2::Angle(Vec2::Right(), Vec2::Left()), 180.0f);
  EXPECT_EQ(Vec2::Angle(Vec2::Right(), Vec2{5, 0}), 0.0f);
  EXPECT_EQ(Vec2::Angle(Vec2::Zero(), Vec2::Up()), 0.0f);  // degenerate input, no NaN
  EXPECT_FLOAT_EQ(Vec2::SignedAngle(Vec2::Right(), Vec2::Up()), 90.0f);
  EXPECT_FLOAT_EQ(Vec2::SignedAngle(Vec2::Right(), Vec2::Down()), -90.0f);
  EXPECT_FLOAT_EQ(Vec3::Angle(Vec3::Forward(), Vec3(1, 0, 1)), 45.0f);
  // The sign depends on the axis: Forward x Right is Up, so the turn is positive about Up and
  // negative about Down.
  EXPECT_FLOAT_EQ(Vec3::SignedAngle(Vec3::Forward(), Vec3::Right(), Vec3::Up()), 90.0f);
  EXPECT_FLOAT_EQ(Vec3::SignedAngle(Vec3::Forward(), Vec3::Right(), Vec3::Down()), -90.0f);
  // Nearly parallel vectors must not produce NaN from acos of a dot slightly above 1.
  const float a = Vec3::Angle(Vec3(1, 1, 1), Vec3(1, 1, 1) * 3.0f);
  EXPECT_FALSE(std::isnan(a));
  EXPECT_NEAR(a, 0.0f, 0.05f);
}

TEST(Vec, MoveTowardsNeverOvershoots) {
  EXPECT_EQ(Vec3::MoveTowards(Vec3{}, Vec3(10, 0, 0), 3), Vec3(3, 0, 0));
  EXPECT_EQ(Vec3::MoveTowards(Vec3{}, Vec3(1, 0, 0), 3), Vec3(1, 0, 0));
  // Start and target coincide and the step is 0, so a division by the distance would give NaN
  // here.
  EXPECT_EQ(Vec3::MoveTowards(Vec3(1, 2, 3), Vec3(1, 2, 3), 0), Vec3(1, 2, 3));
  // The distance is 5, so a step of 2.5 stops half way.
  ExpectNear(Vec3::MoveTowards(Vec3{}, Vec3(3, 4, 0), 2.5f), Vec3(1.5f, 2, 0));
  EXPECT_EQ(Vec2::MoveTowards(Vec2{}, Vec2{0, -10}, 4), (Vec2{0, -4}));
}

TEST(Vec, ClampMagnitudeKeepsDirection) {
  ExpectNear(Vec3::ClampMagnitude(Vec3(0, 0, 10), 2), Vec3(0, 0, 2));
  EXPECT_EQ(Vec3::ClampMagnitude(Vec3(0, 1, 0), 2), Vec3(0, 1, 0));
  const Vec2 c = Vec2::ClampMagnitude(Vec2{3, 4}, 1);
  EXPECT_FLOAT_EQ(c.x, 0.6f);
  EXPECT_FLOAT_EQ(c.y, 0.8f);
}

TEST(Vec, LerpClampsButUnclampedExtrapolates) {
  // The factor 2 is clamped to 1 and, below, -1 is clamped to 0.
  EXPECT_EQ(Vec3::Lerp(Vec3{}, Vec3(2, 4, 6), 2.0f), Vec3(2, 4, 6));
  EXPECT_EQ(Vec3::Lerp(Vec3{}, Vec3(2, 4, 6), -1.0f), Vec3{});
  EXPECT_EQ(Vec3::Lerp(Vec3{}, Vec3(2, 4, 6), 0.5f), Vec3(1, 2, 3));
  EXPECT_EQ(Vec3::LerpUnclamped(Vec3{}, Vec3(2, 4, 6), 1.5f), Vec3(3, 6, 9));
  EXPECT_EQ(Vec2::Lerp(Vec2{}, Vec2{2, 4}, 3.0f), (Vec2{2, 4}));
}

TEST(Vec, ProjectionAndReflection) {
  // The length of the target vector must cancel out: dot 8 over squared length 4 is 2, and 2 * (0,
  // 2, 0) is (0, 4, 0).
  EXPECT_EQ(Vec3::Project(Vec3(3, 4, 5), Vec3(0, 2, 0)), Vec3(0, 4, 0));
  EXPECT_EQ(Vec3::Project(Vec3(3, 4, 5), Vec3{}), Vec3{});
  EXPECT_EQ(Vec3::ProjectOnPlane(Vec3(3, 4, 5), Vec3::Up()), Vec3(3, 0, 5));
  EXPECT_EQ(Vec3::Reflect(Vec3(1, -1, 0), Vec3::Up()), Vec3(1, 1, 0));
  EXPECT_EQ(Vec3::Scale(Vec3(1, 2, 3), Vec3(4, 5, 6)), Vec3(4, 10, 18));
}

TEST(Vec, TwoAndThreeDimensionsConvert) {
  const Vec3 v = Vec2{1, 2};  // implicit widening
  EXPECT_EQ(v, Vec3(1, 2, 0));
  EXPECT_EQ(Vec3(1, 2, 3).XY(), (Vec2{1, 2}));
  EXPECT_EQ(static_cast<Vec2>(Vec3(1, 2, 3)), (Vec2{1, 2}));
  // The Vec2 widens with z = 0, so z stays 3.
  EXPECT_EQ(Vec3(1, 2, 3) + Vec2(1, 1), Vec3(2, 3, 3));
}

TEST(Vec, ArithmeticAndExactEquality) {
  Vec3 v(1, 2, 3);
  v += Vec3(1, 1, 1);
  v *= 2.0f;
  v -= Vec3(0, 0, 8);
  // (1, 2, 3) becomes (2, 3, 4), then (4, 6, 8), then (4, 6, 0).
  EXPECT_EQ(v, Vec3(4, 6, 0));
  EXPECT_EQ(-v / 2.0f, Vec3(-2, -3, 0));
  EXPECT_EQ(0.5f * v, Vec3(2, 3, 0));
  // Neighbouring floats already differ: equality has no tolerance.
  EXPECT_NE(Vec3(1, 0, 0), Vec3(std::nextafter(1.0f, 2.0f), 0, 0));
  EXPECT_EQ(Vec3::Distance(Vec3(1, 1, 1), Vec3(1, 4, 5)), 5.0f);
  EXPECT_EQ(Vec2::Distance(Vec2{1, 1}, Vec2{4, 5}), 5.0f);
  EXPECT_EQ(Vec4::Dot(Vec4{1, 2, 3, 4}, Vec4{5, 6, 7, 8}), 70.0f);
  EXPECT_EQ((Vec4{1, 2, 3, 4} - Vec4{1, 1, 1, 1}) * 2.0f, (Vec4{0, 2, 4, 6}));
}

}  // namespace
}  // namespace engine
