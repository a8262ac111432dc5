/*
 * Checks that a stop request reaches a running body through its stop_token, and that asking an
 * object without a thread throws ThreadStopError.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stop_token>
#include <thread>

#include "engine/core/StoppableThread.h"

namespace {

using engine::StoppableThread;

TEST(StoppableThread, AStopRequestEndsACooperatingBody) {
  std::atomic<bool> running{false};
  std::atomic<bool> stopped{false};
  StoppableThread worker([&](std::stop_token stop) {
    running = true;
    while (!stop.stop_requested()) std::this_thread::yield();
    stopped = true;
  });
  while (!running) std::this_thread::yield();
  EXPECT_FALSE(worker.stopRequested());
  worker.RequestStop();
  EXPECT_TRUE(worker.stopRequested());
  // The body has ended once this returns, so stopped must be set by then.
  worker.Join();
  EXPECT_TRUE(stopped);
  worker.RequestStop();  // a finished thread can still be asked: nothing happens
}

TEST(StoppableThread, AskingAnEmptyThreadRaisesAnErrorWithTheCallStack) {
  StoppableThread none;
  try {
    none.RequestStop();
    FAIL() << "no error";
  } catch (const engine::ThreadStopError& e) {
    EXPECT_FALSE(e.callStack().empty());
  }
  StoppableThread moved([](std::stop_token) {});
  // The move leaves moved without a thread, so it must throw as none does.
  StoppableThread taker(std::move(moved));
  EXPECT_THROW(moved.RequestStop(), engine::ThreadStopError);  // NOLINT(bugprone-use-after-move)
}

}  // namespace
