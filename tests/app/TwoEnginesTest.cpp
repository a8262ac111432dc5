#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "app/Simulator.h"
#include "engine/core/LogCapture.h"
#include "scenes/GameSetup.h"
#include "tests/support/TempFolder.h"

namespace {

void ExpectSameMatch(const Simulator::MatchResult& alone, const Simulator::MatchResult& together) {
  EXPECT_EQ(Simulator::ToJson(alone), Simulator::ToJson(together));
  EXPECT_EQ(alone.finished, together.finished);
}

// Two whole headless matches, each in its own engine on its own thread with its own seed and
// folders, played at the same time: each must give what it gives when played alone.
TEST(TwoEnginesTest, MatchesOnTwoThreadsGiveWhatEachGivesAlone) {
  engine::LogCapture log;
  testsupport::TempFolder dataA, dataB;
  Simulator::Options a, b;
  a.assetsFolder = b.assetsFolder = ShippedAssetsFolder();
  a.dataFolder = dataA.path();
  b.dataFolder = dataB.path();
  // Short matches with different tuning, so a setting leaking from one engine to the other
  // would change a result.
  a.settings = {{"gameTime", "10"}};
  b.settings = {{"gameTime", "14"}, {"bulletShootInterval", "0.35"}};

  const Simulator::MatchResult aloneA = Simulator::PlayMatch(0, 42, a);
  const Simulator::MatchResult aloneB = Simulator::PlayMatch(1, 7, b);
  ASSERT_TRUE(aloneA.finished);
  ASSERT_TRUE(aloneB.finished);
  ASSERT_GT(aloneA.shots, 0);
  ASSERT_NE(Simulator::ToJson(aloneA), Simulator::ToJson(aloneB));

  Simulator::MatchResult togetherA, togetherB;
  std::latch start(2);  // both engines are made and stepped at the same time
  std::thread first([&] {
    start.arrive_and_wait();
    togetherA = Simulator::PlayMatch(0, 42, a);
  });
  std::thread second([&] {
    start.arrive_and_wait();
    togetherB = Simulator::PlayMatch(1, 7, b);
  });
  first.join();
  second.join();

  ExpectSameMatch(aloneA, togetherA);
  ExpectSameMatch(aloneB, togetherB);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

}  // namespace
