/*
 * Fixes the conventions of the 4x4 matrix: column-major storage, column vectors, and products
 * whose right operand acts first. Later tests build on these with transforms composed from
 * translation, rotation and scale, their inverses, and the two projections. Results are compared
 * within a tolerance where rotation or division brings rounding, and exactly where the numbers are
 * small integers.
 */
#include "engine/math/Mat4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Random.h"

namespace engine {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// The tolerance is absolute, which suits an identity because its entries are only 0 and 1.
void ExpectNearIdentity(const Mat4& m, float eps) {
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      EXPECT_NEAR(m.at(row, col), row == col ? 1.0f : 0.0f, eps) << row << "," << col;
    }
  }
}

TEST(Mat4, StorageIsColumnMajor) {
  const Mat4 t = Mat4::Translation(Vec3(1, 2, 3));
  // The translation fills the fourth column, so row 0 of column 3 is element 3 * 4 + 0 = 12.
  EXPECT_EQ(t.m[12], 1.0f);
  EXPECT_EQ(t.m[13], 2.0f);
  EXPECT_EQ(t.m[14], 3.0f);
  EXPECT_EQ(t.at(0, 3), 1.0f);
  EXPECT_EQ(t.at(3, 0), 0.0f);
  Mat4 m = Mat4::Identity();
  m.at(1, 2) = 7.0f;
  // Column 2, row 1 is element 9; row-major storage would have put it at 1 * 4 + 2 = 6.
  EXPECT_EQ(m.m[2 * 4 + 1], 7.0f);
  EXPECT_EQ(m.Transpose().at(2, 1), 7.0f);
}

TEST(Mat4, TrsScalesThenRotatesThenTranslates) {
  const Quat r = Quat::AngleAxis(90, Vec3::Up());
  const Mat4 m = Mat4::TRS(Vec3(10, 0, 0), r, Vec3(2, 1, 1));
  // +x scaled to 2, turned to -z, moved by +10 x.
  ExpectNear(m.MultiplyPoint(Vec3::Right()), Vec3(10, 0, -2));
  // A vector is a direction, so the +10 translation does not reach it.
  ExpectNear(m.MultiplyVector(Vec3::Right()), Vec3(0, 0, -2));
  const Mat4 product =
      Mat4::Translation(Vec3(10, 0, 0)) * Mat4::Rotate(r) * Mat4::Scale(Vec3(2, 1, 1));
  // The product reads right to left, scale first and translation last, and must match TRS element
  // by element.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], product.m[i], 1e-6f) << i;
  // Rotation agrees with rotating by the quaternion directly.
  const Quat q = Quat::Euler(20, 130, -40);
  ExpectNear(Mat4::Rotate(q).MultiplyVector(Vec3(1, 2, 3)), q * Vec3(1, 2, 3), 1e-5f);
}

TEST(Mat4, InverseOfTrsUndoesIt) {
  Random rng(11);
  for (int i = 0; i < 100; ++i) {
    const Vec3 t{rng.Range(-100.0f, 100.0f), rng.Range(-100.0f, 100.0f),
                 rng.Range(-100.0f, 100.0f)};
    const Quat r =
        Quat::Euler(rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f));
    // The negative z scale brings in mirrored transforms. Magnitudes stay at 0.2 or more, because
    // a scale near zero would have no usable inverse.
    const Vec3 s{rng.Range(0.2f, 5.0f), rng.Range(0.2f, 5.0f), rng.Range(-5.0f, -0.2f)};
    const Mat4 m = Mat4::TRS(t, r, s);
    const Mat4 inv = m.Inverse();
    ExpectNearIdentity(m * inv, 1e-4f);
    ExpectNearIdentity(inv * m, 1e-4f);
    const Vec3 p{rng.Range(-10.0f, 10.0f), rng.Range(-10.0f, 10.0f), rng.Range(-10.0f, 10.0f)};
    ExpectNear(inv.MultiplyPoint(m.MultiplyPoint(p)), p, 1e-3f);
    // Rotation contributes a factor of 1 and translation nothing, leaving the product of the
    // scales. That ranges from 0.008 to 125 in size, hence a relative tolerance.
    EXPECT_NEAR(m.Determinant(), s.x * s.y * s.z, 1e-3f * std::fabs(s.x * s.y * s.z));
  }
}

TEST(Mat4, InverseOfProjectionAndSingular) {
  const Mat4 p = Mat4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000);
  ExpectNearIdentity(p * p.Inverse(), 1e-4f);
  // Flattening y makes the determinant 1 * 0 * 1 = 0. No inverse exists, and the call answers with
  // a default-constructed matrix.
  const Mat4 flat = Mat4::Scale(Vec3(1, 0, 1));
  EXPECT_EQ(flat.Determinant(), 0.0f);
  EXPECT_EQ(flat.Inverse(), Mat4{});
}

TEST(Mat4, OrthoMapsBoxToUnitCube) {
  const Mat4 o = Mat4::Ortho(0, 320, 0, 180, 0.1f, 100);
  // The camera looks down -z, so the near plane sits at z = -near.
  ExpectNear(o.MultiplyPoint(Vec3(0, 0, -0.1f)), Vec3(-1, -1, -1), 1e-5f);
  ExpectNear(o.MultiplyPoint(Vec3(320, 180, -100)), Vec3(1, 1, 1), 1e-5f);
  // Halfway in depth is (0.1 + 100) / 2 = 50.05, which lands on 0 because an orthographic depth is
  // linear.
  ExpectNear(o.MultiplyPoint(Vec3(160, 90, -50.05f)), Vec3(0, 0, 0), 1e-5f);
}

TEST(Mat4, MultiplyPointDividesByW) {
  // Half of 90 degrees has a tangent of 1, so at distance 1 the view reaches 1 unit up and, with
  // aspect 1, 1 unit right.
  const Mat4 p = Mat4::Perspective(90, 1, 1, 10);
  // On the near plane, at the top-right corner of the view.
  ExpectNear(p.MultiplyPoint(Vec3(1, 1, -1)), Vec3(1, 1, -1), 1e-5f);
  ExpectNear(p.MultiplyPoint(Vec3(0, 0, -10)), Vec3(0, 0, 1), 1e-5f);
  // The affine form skips the divide.
  const Mat4 trs = Mat4::TRS(Vec3(1, 2, 3), Quat::Identity(), Vec3::One());
  EXPECT_EQ(trs.MultiplyPoint3x4(Vec3(1, 1, 1)), Vec3(2, 3, 4));
  EXPECT_EQ(trs.MultiplyVector(Vec3(1, 1, 1)), Vec3(1, 1, 1));
}

TEST(Mat4, ProductOrderMatters) {
  const Mat4 t = Mat4::Translation(Vec3(5, 0, 0));
  const Mat4 s = Mat4::Scale(Vec3(2, 2, 2));
  // Scale first gives 1 * 2 + 5 = 7; translation first gives (1 + 5) * 2 = 12.
  EXPECT_EQ((t * s).MultiplyPoint(Vec3(1, 0, 0)), Vec3(7, 0, 0));
  EXPECT_EQ((s * t).MultiplyPoint(Vec3(1, 0, 0)), Vec3(12, 0, 0));
  EXPECT_EQ(Mat4::Identity() * t, t);
  const Vec4 v = t * Vec4{1, 0, 0, 1};
  EXPECT_EQ(v, (Vec4{6, 0, 0, 1}));
}

}  // namespace
}  // namespace engine
