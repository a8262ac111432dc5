/*
 * Checks a 3D box type and a 2D rectangle type against small values worked out by hand, using
 * exact equality. Boxes are built from a centre and a full size, then read back through their
 * corners. The two types treat edges differently: a box counts touching as contact, while a
 * rectangle leaves out its maximum edges.
 */
#include "engine/math/Bounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Rect.h"

namespace {

using engine::Bounds;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

TEST(BoundsTest, CentreAndSizeGiveMinAndMax) {
  // Size is taken by magnitude: y has centre 2 and size -2, so it spans 1 to 3 and size() reports
  // 2.
  const Bounds b({1, 2, 3}, {4, -2, 0});
  EXPECT_EQ(b.min(), Vec3(-1, 1, 3));
  EXPECT_EQ(b.max(), Vec3(3, 3, 3));
  EXPECT_EQ(b.size(), Vec3(4, 2, 0));
  EXPECT_EQ(Bounds::FromMinMax({-1, 1, 3}, {3, 3, 3}), b);
}

TEST(BoundsTest, ContainsAndIntersectsCountTouchingAsInside) {
  const Bounds box({0, 0, 0}, {2, 2, 0});  // flat, as pictures are
  struct Case {
    const char* label;
    Bounds other;
    bool intersects;
  };
  const std::vector<Case> cases = {
      {"same", box, true},
      {"inside", Bounds({0.2f, 0.2f, 0}, {0.5f, 0.5f, 0}), true},
      {"overlapping a side", Bounds({1.5f, 0, 0}, {2, 2, 0}), true},
      {"sharing an edge", Bounds({2, 0, 0}, {2, 2, 0}), true},
      {"sharing a corner only", Bounds({2, 2, 0}, {2, 2, 0}), true},
      {"apart on x", Bounds({2.1f, 0, 0}, {0.2f, 0.2f, 0}), false},
      {"apart in depth", Bounds({0, 0, 1}, {1, 1, 1}), false},
      {"crossing in depth", Bounds({0, 0, 0.5f}, {1, 1, 1}), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box.Intersects(c.other), c.intersects) << c.label;
    // Asked from both sides because overlap must not depend on which box makes the call.
    EXPECT_EQ(c.other.Intersects(box), c.intersects) << c.label << " (reversed)";
  }
  EXPECT_TRUE(box.Contains({1, -1, 0}));
  EXPECT_FALSE(box.Contains({1.01f, 0, 0}));
  EXPECT_FALSE(box.Contains({0, 0, 0.01f}));
}

TEST(BoundsTest, EncapsulateGrowsToTakeInPointsAndBoxes) {
  Bounds b({0, 0, 0}, {0, 0, 0});
  // The zero-size box still counts as the point at the origin, so x grows to 0..2 rather than
  // collapsing to 2..2.
  b.Encapsulate(Vec3(2, -1, 0));
  EXPECT_EQ(b.min(), Vec3(0, -1, 0));
  EXPECT_EQ(b.max(), Vec3(2, 0, 0));
  // This box spans -4 to -2 on x, so only the minimum moves there and the old maximum of 2 stays.
  b.Encapsulate(Bounds({-3, 0, 0}, {2, 2, 2}));
  EXPECT_EQ(b.min(), Vec3(-4, -1, -1));
  EXPECT_EQ(b.max(), Vec3(2, 1, 1));
}

TEST(RectTest, ContainsTheMinimumEdgesButNotTheMaximumOnes) {
  const Rect r(1, 2, 3, 4);
  EXPECT_EQ(r.max(), Vec2(4, 6));
  EXPECT_EQ(r.center(), Vec2(2.5f, 4));
  EXPECT_TRUE(r.Contains({1, 2}));
  EXPECT_FALSE(r.Contains({4, 3}));
  EXPECT_FALSE(r.Contains({2, 6}));
  // r ends at (4, 6), so the two share a half-unit corner square.
  EXPECT_TRUE(r.Overlaps(Rect(3.5f, 5.5f, 1, 1)));
  EXPECT_FALSE(r.Overlaps(Rect(4, 2, 1, 1)));  // only touching
}

}  // namespace
