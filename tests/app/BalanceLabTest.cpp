/*
 * Pins the arithmetic and text parsing behind balance sweeps; no match is played. ParseSweep turns
 * text such as "x=1:10:4" into a name, two ends and a step, Values lists the points, and ValueText
 * writes a point as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BalanceLab.h"
#include "tests/support/Succeeded.h"

namespace {

// At 0 of 10 the lower end is 0 and the upper is z²/(n + z²) = 3.8415/13.8415 = 0.2775. The row
// for 10 of 10 mirrors it: 0.7225 to 1.
TEST(BalanceLabTest, WilsonIntervalsMatchPublishedValues) {
  struct Case {
    int successes, trials;
    double low, high;
  };
  // Wilson score intervals at 95 %, to four places.
  const Case cases[] = {
      {5, 10, 0.2366, 0.7634}, {50, 100, 0.4038, 0.5962}, {0, 10, 0.0, 0.2775},
      {10, 10, 0.7225, 1.0},   {1, 20, 0.0089, 0.2361},   {81, 263, 0.2553, 0.3662},
  };
  for (const Case& c : cases) {
    const BalanceLab::Rate r = BalanceLab::Wilson(c.successes, c.trials);
    EXPECT_DOUBLE_EQ(r.rate, static_cast<double>(c.successes) / c.trials);
    // Half a unit of the fourth decimal, the most that rounding to four places can move a value.
    EXPECT_NEAR(r.low, c.low, 5e-5) << c.successes << "/" << c.trials;
    EXPECT_NEAR(r.high, c.high, 5e-5) << c.successes << "/" << c.trials;
  }
  // No trials: nothing is known.
  const BalanceLab::Rate none = BalanceLab::Wilson(0, 0);
  EXPECT_EQ(none.low, 0);
  EXPECT_EQ(none.high, 1);
}

TEST(BalanceLabTest, SweepValuesKeepTheEndDespiteRounding) {
  engine::Result<BalanceLab::Sweep> sweep;
  sweep = BalanceLab::ParseSweep("x=0.1:0.3:0.1", true);
  ASSERT_TRUE(testsupport::Succeeded(sweep));
  std::vector<std::string> texts;
  // In doubles 0.1 + 0.1 + 0.1 is slightly more than 0.3, so a plain loop up to the end would lose
  // the last point.
  for (double v : BalanceLab::Values(*sweep)) texts.push_back(BalanceLab::ValueText(v));
  EXPECT_EQ(texts, (std::vector<std::string>{"0.1", "0.2", "0.3"}));
  // Equal ends are accepted with a step and give one point; without a step they are refused, as
  // the next test shows.
  sweep = BalanceLab::ParseSweep("x=2:2:5", true);
  ASSERT_TRUE(testsupport::Succeeded(sweep));
  EXPECT_EQ(BalanceLab::Values(*sweep).size(), 1u);
  sweep = BalanceLab::ParseSweep("x=1:10:4", true);
  ASSERT_TRUE(testsupport::Succeeded(sweep));
  // The next point, 9 + 4 = 13, lies past 10, so the list stops at 9 and the end itself is not
  // added.
  EXPECT_EQ(BalanceLab::Values(*sweep), (std::vector<double>{1, 5, 9}));
  sweep = BalanceLab::ParseSweep("speed=-1e3:1000", false);
  ASSERT_TRUE(testsupport::Succeeded(sweep));
  EXPECT_EQ(sweep->name, "speed");
  EXPECT_EQ(sweep->from, -1000);
  EXPECT_EQ(sweep->to, 1000);
  sweep = BalanceLab::ParseSweep("x=+.5:+2.5E1", false);
  ASSERT_TRUE(testsupport::Succeeded(sweep));
  EXPECT_EQ(sweep->from, 0.5);
  EXPECT_EQ(sweep->to, 25);
}

// The flag tells whether a step is expected, and the number of parts must agree with it: "1:2"
// fails with true, "1:2:1" with false. Ends must be finite and not fall, and a zero step is
// refused.
TEST(BalanceLabTest, MalformedSweepsAreRefused) {
  const std::pair<const char*, bool> bad[] = {
      {"=1:2:1", true},
      {"x1:2:1", true},
      {"x=1:2", true},
      {"x=1:2:1:4", true},
      {"x=1::1", true},
      {"x=1:2:abc", true},
      {"x=nan:2:1", true},
      {"x=3:2:1", true},
      {"x=1:2:0", true},
      {"x=1:2:1", false},
      {"x=2:2", false},
      {"x=1:inf", false},
      // Only decimal text with a '.' point: no hexadecimal, comma, spaces or doubled signs.
      {"x=0x1:2", false},
      {"x=1,5:2", false},
      {"x= 1:2", false},
      {"x=1 :2", false},
      {"x=+-1:2", false},
      {"x=1e999:2", false},
  };
  for (const auto& [text, withStep] : bad) {
    EXPECT_FALSE(BalanceLab::ParseSweep(text, withStep)) << text;
  }
}

}  // namespace
