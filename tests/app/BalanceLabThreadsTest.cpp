#include <gtest/gtest.h>

#include "app/BalanceLab.h"
#include "engine/core/LogCapture.h"
#include "scenes/GameSetup.h"
#include "tests/support/TempFolder.h"

namespace {

// The same points played on one thread and on three give the same matches in the same order.
TEST(BalanceLabThreadsTest, ResultsDoNotDependOnTheJobs) {
  engine::LogCapture log;
  testsupport::TempFolder data;
  std::vector<Simulator::Options> points(2);
  for (Simulator::Options& p : points) {
    p.assetsFolder = ShippedAssetsFolder();
    p.dataFolder = data.path();
  }
  points[0].settings = {{"gameTime", "10"}};
  points[1].settings = {{"gameTime", "10"}, {"bulletShootInterval", "0.3"}};
  const auto alone = BalanceLab::PlayAll(points, 3, 0, 11, 1, false);
  const auto together = BalanceLab::PlayAll(points, 3, 0, 11, 3, false);
  ASSERT_EQ(alone.size(), 6u);
  ASSERT_EQ(together.size(), 6u);
  for (size_t i = 0; i < alone.size(); ++i) {
    EXPECT_TRUE(alone[i].finished);
    EXPECT_EQ(Simulator::ToJson(alone[i]), Simulator::ToJson(together[i])) << i;
  }
  // Match k of every point has the same seed.
  EXPECT_EQ(alone[1].seed, alone[4].seed);
  EXPECT_NE(alone[0].seed, alone[1].seed);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
