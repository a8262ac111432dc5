/*
 * Checks small value types: records of an object's placement, a range with a fraction, a weekday
 * with an hour, and holders of annotation arguments. Placement records are taken from a transform
 * or built from numbers, then compared with a live transform. WorldInfo compares rotations as
 * orientations, while the Euler records compare the angles as numbers, so the same pose can match
 * one kind and fail the other.
 */
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "tests/support/HeadlessFixture.h"
#include "toolkit/components/AssetNames.h"
#include "toolkit/components/BarInfo.h"
#include "toolkit/components/ConstNames.h"
#include "toolkit/components/DayTime.h"
#include "toolkit/components/EulerInfo.h"
#include "toolkit/components/EulerWorldInfo.h"
#include "toolkit/components/RangeInfo.h"
#include "toolkit/components/VectorRange.h"
#include "toolkit/components/WorldInfo.h"

namespace {

using DIvade::EulerInfo;
using DIvade::EulerWorldInfo;
using DIvade::RangeInfo;
using DIvade::WorldInfo;
using engine::LogLevel;
using engine::Quat;
using engine::Vec3;

class ValueRecordsTest : public testsupport::HeadlessFixture {
 protected:
  // The defaults mean no turn and unit scale, so a test names just the parts it cares about.
  engine::Transform& Placed(Vec3 position, Quat rotation = Quat::Identity(),
                            Vec3 scale = {1, 1, 1}) {
    engine::Transform& t = engine().CreateObject("Placed").transform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    t.SetLocalScale(scale);
    return t;
  }
};

TEST_F(ValueRecordsTest, WorldInfoMatchesAnObjectWithinItsTolerances) {
  engine::Transform& t = Placed({1, 2, 3}, Quat::Euler(10, 20, 30), {2, 2, 2});
  // The record holds the values of this moment; the changes to `t` below do not reach it.
  const WorldInfo taken(t);
  EXPECT_TRUE(taken.equallTo(t));
  t.SetPosition({1.000001f, 2, 3});  // a millionth of a unit
  EXPECT_TRUE(taken.equallTo(t));
  t.SetPosition({1.0001f, 2, 3});
  EXPECT_FALSE(taken.equallTo(t));
  // Each part is put back before the next is changed, so a mismatch can come from one part alone.
  t.SetPosition({1, 2, 3});
  t.SetRotation(Quat::Euler(10, 20, 31));
  EXPECT_FALSE(taken.equallTo(t));
  t.SetRotation(Quat::Euler(10, 20, 30));
  t.SetLocalScale({2, 2, 2.001f});
  EXPECT_FALSE(taken.equallTo(t));

  // q and −q are the same orientation.
  const Quat q = t.rotation();
  // `t` still has the 2.001 scale from the step above, so the record is built with it too and the
  // negated quaternion is the sole difference.
  EXPECT_TRUE(WorldInfo({1, 2, 3}, {2, 2, 2.001f}, Quat{-q.x, -q.y, -q.z, -q.w}).equallTo(t));

  const WorldInfo atOrigin(Vec3{4, 5, 6});
  EXPECT_EQ(atOrigin.rotation, Quat::Identity());
  EXPECT_EQ(atOrigin.scaling, (Vec3{1, 1, 1}));
  // Scaling comes before rotation among the arguments.
  const WorldInfo full({1, 1, 1}, {3, 3, 3}, Quat::Euler(0, 90, 0));
  EXPECT_EQ(full.scaling, (Vec3{3, 3, 3}));
}

TEST_F(ValueRecordsTest, EulerRecordsCompareAnglesAsPlainVectors) {
  // An object turned −0.0001° about x reads 359.9999: almost the orientation of (0, 0, 0), but
  // the angles differ as numbers.
  engine::Transform& t = Placed({0, 0, 0}, Quat::Euler(-0.0001f, 0, 0));
  // The tolerance is needed because neighbouring floats near 360 are about 0.00003 apart.
  EXPECT_NEAR(t.eulerAngles().x, 359.9999f, 1e-3f);
  EXPECT_FALSE(EulerInfo({0, 0, 0}, {0, 0, 0}).equallTo(t));
  // Both sides read the angles from the same transform, so both have 359.9999 and match.
  EXPECT_TRUE(EulerInfo(t).equallTo(t));

  engine::Transform& turned = Placed({1, 0, 0}, Quat::Euler(0, 45, 0), {1, 2, 1});
  EXPECT_TRUE(EulerWorldInfo(turned).equallTo(turned));
  EXPECT_TRUE(EulerWorldInfo({1, 0, 0}, {1, 2, 1}, {0, 45, 0}).equallTo(turned));
  // Right place and turn with the wrong scale is refused, and so is the position alone in the next
  // check.
  EXPECT_FALSE(EulerWorldInfo({1, 0, 0}, {1, 1, 1}, {0, 45, 0}).equallTo(turned));
  EXPECT_FALSE(EulerWorldInfo(Vec3{1, 0, 0}).equallTo(turned));
}

TEST_F(ValueRecordsTest, RangeInfoLimitsItsFractionAndWarnsWhenItWasOutside) {
  struct Case {
    int min, max;
    float value;
    float stored, rangeValue;
    const char* warning;  // the value as the warning writes it, or null
  };
  // The result is min + (max - min) × fraction: 10 + 10 × 0.25 = 12.5. The range may run
  // backwards, 5 - 10 × 0.5 = 0. NaN is stored as 0 and warned about like any value outside 0 to
  // 1.
  const Case cases[] = {
      {0, 10, 1.5f, 1, 10, "1.5"},
      {10, 20, 0.25f, 0.25f, 12.5f, nullptr},
      {0, 10, -0.5f, 0, 0, "-0.5"},
      {0, 10, 1, 1, 10, nullptr},
      {5, -5, 0.5f, 0.5f, 0, nullptr},
      {0, 10, std::numeric_limits<float>::quiet_NaN(), 0, 0, "NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Cleared in each case so that exactly one line, or none, can be demanded.
    log_.Clear();
    const RangeInfo r(c.min, c.max, c.value);
    EXPECT_EQ(r.value, c.stored);
    EXPECT_FLOAT_EQ(r.rangeValue(), c.rangeValue);
    if (c.warning) {
      ASSERT_EQ(log().Lines().size(), 1u);
      EXPECT_EQ(log().Lines()[0].level, LogLevel::Warning);
      // The warning quotes the value as given, not the limited one that was stored.
      EXPECT_EQ(log().Lines()[0].message,
                "Range value is not normalized " + std::string(c.warning));
    } else {
      EXPECT_TRUE(log().Lines().empty());
    }
  }
  // The whole int32 span does not overflow.
  EXPECT_FLOAT_EQ(RangeInfo(-2147483647 - 1, 2147483647, 1).rangeValue(), 2147483647.0f);
}

TEST_F(ValueRecordsTest, DayTimeReadsTheDayAndTheHour) {
  // The hour is kept and the minutes are dropped: 14:05 gives 14.
  const DIvade::DayTime wednesday = DIvade::DayTime::At(engine::DateTime(2026, 12, 23, 14, 5));
  EXPECT_EQ(wednesday.day, DIvade::Day::Wednesday);
  EXPECT_EQ(wednesday.dayValue(), 3);
  EXPECT_EQ(wednesday.time, 14);
  // This date is a Sunday, so the days count from Sunday = 0 and Wednesday is 3.
  EXPECT_EQ(DIvade::DayTime::At(engine::DateTime(2026, 12, 27, 0, 59)).dayValue(), 0);
  // AnyDay is -1, outside 0 to 6, so it equals no real weekday.
  EXPECT_EQ(DIvade::DayTime(DIvade::Day::AnyDay, 5).dayValue(), -1);
}

TEST_F(ValueRecordsTest, AnnotationsKeepTheirArgumentsInFieldOrder) {
  // Four different numbers, so two swapped fields would show.
  const DIvade::VectorRange range(1, 2, 3, 4);  // (minX, minY, maxX, maxY)
  EXPECT_EQ(range.minX, 1);
  EXPECT_EQ(range.minY, 2);
  EXPECT_EQ(range.maxX, 3);
  EXPECT_EQ(range.maxY, 4);
  EXPECT_EQ(DIvade::AssetNames("Sprites").type, "");
  EXPECT_EQ(DIvade::AssetNames(std::vector<std::string>{"a", "b"}).names.size(), 2u);
  EXPECT_EQ(*DIvade::ConstNames(typeid(DIvade::BarInfo), true).type, typeid(DIvade::BarInfo));
}

}  // namespace
