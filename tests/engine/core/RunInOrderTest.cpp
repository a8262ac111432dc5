/*
 * Runs numbered jobs through RunInOrder on one and on four threads and checks what the taking
 * callback sees. Results must arrive by index whatever order the jobs finish in, and a callback
 * returning false or a job that throws must end the run.
 */
#include "engine/core/RunInOrder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

TEST(RunInOrderTest, ResultsAreTakenInOrderWhateverTheThreads) {
  for (int threads : {1, 4}) {
    std::vector<size_t> taken;
    RunInOrder<size_t>(
        100, threads, 3, [](size_t i) { return i * i; },
        [&](size_t i, size_t& square) {
          EXPECT_EQ(square, i * i);
          taken.push_back(i);
          return true;
        });
    ASSERT_EQ(taken.size(), 100u) << threads;
    for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], i);
  }
}

TEST(RunInOrderTest, AStopOrAThrowEndsTheRunAndNothingRunsFarAhead) {
  std::atomic<size_t> begun{0};
  std::vector<size_t> taken;
  RunInOrder<int>(
      1000, 4, 5,
      [&](size_t) {
        ++begun;
        return 0;
      },
      [&](size_t i, int&) {
        taken.push_back(i);
        return i < 9;
      });
  // Index 9 is recorded before `i < 9` turns false, so the run ends with ten results, 0 to 9.
  EXPECT_EQ(taken.size(), 10u);
  // Each job begins only while it is fewer than `window` ahead of the next result to take.
  EXPECT_LE(begun.load(), 10u + 5u);

  taken.clear();
  EXPECT_THROW(RunInOrder<int>(
                   1000, 4, 8,
                   [](size_t i) {
                     if (i == 20) throw std::runtime_error("job 20");
                     return 0;
                   },
                   [&](size_t i, int&) {
                     taken.push_back(i);
                     return true;
                   }),
               std::runtime_error);
  // Job 20 gives no result, so at most 0 to 19 can be taken; fewer are accepted too.
  EXPECT_LE(taken.size(), 20u);
  for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], i);
}

}  // namespace
}  // namespace engine
