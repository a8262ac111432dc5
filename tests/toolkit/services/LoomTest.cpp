/*
 * Exercises the queue that carries functions and events from other threads to the engine's main
 * thread, where a Loom component runs them as frames go by. The tests queue work, run frames and
 * compare the order in which it ran. The queue's lock decides much of the outcome: work queued by
 * the main thread during a drain still runs in it, while a worker has to wait until the drain is
 * over. The last test covers RoutineRunner, which runs a routine on an object of its own that
 * outlives a scene load.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/support/HeadlessFixture.h"
#include "toolkit/services/Loom.h"
#include "toolkit/services/RoutineRunner.h"
#include "toolkit/services/RoutineRunnerInstance.h"

namespace {

using DIvade::Loom;

class LoomTest : public testsupport::HeadlessFixture {};

TEST_F(LoomTest, EventsFromManyProducersRunOnTheMainThreadInEachProducersOrder) {
  engine().CreateObject("Loom").AddComponent<Loom>();
  auto queue = Loom::mainThreadQueue(engine());
  constexpr int kProducers = 6;
  constexpr int kEach = 2000;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kProducers);  // touched on the main thread only
  std::atomic<int> offMain{0};
  std::atomic<int> finished{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kEach; ++i) {
        // The loop variables are copied because they have changed or gone by the time the function
        // runs. The rest can be captured by reference, as the test empties the queue before those
        // locals end.
        queue->QueueOnMainThread([&, p, i] {
          if (std::this_thread::get_id() != mainThread) ++offMain;
          seen[static_cast<size_t>(p)].push_back(i);
        });
      }
      ++finished;
    });
  }
  // Frames run while the producers queue; the drain skips frames where a producer holds the lock.
  while (finished.load() < kProducers) RunFrames(1);
  for (std::thread& t : producers) t.join();
  // With the producers joined, nobody else can hold the lock, so these frames are sure to drain
  // whatever was skipped.
  RunFrames(2);
  EXPECT_EQ(offMain.load(), 0);
  for (int p = 0; p < kProducers; ++p) {
    SCOPED_TRACE(p);
    ASSERT_EQ(seen[static_cast<size_t>(p)].size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i)
      ASSERT_EQ(seen[static_cast<size_t>(p)][static_cast<size_t>(i)], i);
  }
  EXPECT_EQ(queue->Count(), 0u);
}

TEST_F(LoomTest, WithoutALoomEventsWaitAndAnEventsListenersRunInOrder) {
  std::vector<std::string> ran;
  auto event = std::make_shared<engine::Event<>>();
  // Only the addresses of these two are used, as separate keys for the listeners.
  int keyA = 0;
  int keyB = 0;
  event->Add(&keyA, [&] { ran.push_back("a"); });
  event->Add(&keyB, [&] { ran.push_back("b"); });
  Loom::QueueOnMainThread(event);
  Loom::QueueOnMainThread([&] { ran.push_back("c"); });
  RunFrames(3);
  EXPECT_TRUE(ran.empty());
  // The event counts as one entry however many listeners it has, so the event and the function
  // make 2, though three notes appear later.
  EXPECT_EQ(Loom::mainThreadQueue(engine())->Count(), 2u);
  engine().CreateObject("Loom").AddComponent<Loom>();
  RunFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(LoomTest, AListenerMayQueueFromTheMainThreadAndOneThatThrowsStopsTheFramesDrain) {
  engine().CreateObject("Loom").AddComponent<Loom>();
  std::vector<std::string> ran;
  Loom::QueueOnMainThread([&] {
    ran.push_back("first");
    Loom::QueueOnMainThread([&] {
      ran.push_back("queued during the drain");
    });  // no deadlock; runs after the queue's rest
  });
  Loom::QueueOnMainThread([&] {
    ran.push_back("thrower");
    throw std::runtime_error("listener failed");
  });
  Loom::QueueOnMainThread([&] { ran.push_back("after"); });
  RunFrames(1);
  // The queue was first, thrower, after, with one more added at the end by "first". The exception
  // ends the drain at the second entry, and the other two stay queued for the next frame.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "thrower"}));
  EXPECT_EQ(log().Count(engine::LogLevel::Exception, "listener failed"), 1);

  // The lock was released: another thread can queue, and the rest run next frame.
  std::thread([q = Loom::mainThreadQueue(engine()), &ran] {
    // The thread is joined straight away, so this entry is in the queue before the next frame. If
    // the lock were still held, that join would never return.
    q->QueueOnMainThread([&ran] { ran.push_back("from a worker"); });
  }).join();
  RunFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "thrower", "after", "queued during the drain",
                                           "from a worker"}));
}

TEST_F(LoomTest, TheStaticCallWorksFromAWorkerAndQueuesForTheGamesEngine) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::string> ran;  // touched on the main thread only
  bool offMain = false;
  auto note = [&](const char* what) {
    // The text pointer is copied because the parameter ends with the call to note, while the
    // returned function runs later.
    return [&, what] {
      offMain = offMain || std::this_thread::get_id() != mainThread;
      ran.push_back(what);
    };
  };
  // Before any Loom (or queue) exists: the worker's events wait for the game's engine.
  std::thread([&] { Loom::QueueOnMainThread(note("before the Loom")); }).join();
  engine().CreateObject("Loom").AddComponent<Loom>();
  std::thread([&] {
    Loom::QueueOnMainThread(note("function"));
    auto event = std::make_shared<engine::Event<>>();
    // Static, so the address that serves as the listener's key stays valid after the worker's
    // function has ended.
    static int key = 0;
    event->Add(&key, note("event"));
    Loom::QueueOnMainThread(event);
  }).join();
  RunFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"before the Loom", "function", "event"}));
  EXPECT_FALSE(offMain);
}

TEST_F(LoomTest, DuringADrainTheMainThreadsEventsRunThatFrameAndAWorkersTheNext) {
  engine().CreateObject("Loom").AddComponent<Loom>();
  std::vector<std::string> ran;
  std::mutex mutex;
  std::condition_variable changed;
  bool workerQueued = false;
  std::thread worker;
  Loom::QueueOnMainThread([&] {
    ran.push_back("first");
    Loom::QueueOnMainThread([&] { ran.push_back("main thread, during the drain"); });
    worker = std::thread([&] {
      Loom::QueueOnMainThread([&] { ran.push_back("worker, during the drain"); });
      std::lock_guard hold(mutex);
      workerQueued = true;
      changed.notify_all();
    });
    // The worker waits for the drain's lock; give a wrong drain the chance to let it in.
    std::unique_lock hold(mutex);
    // In a correct run this wait times out: the worker is stuck at the queue's lock until the
    // drain ends, so the flag stays false. Without the limit of 100 ms the drain and the worker
    // would wait for each other for ever.
    changed.wait_for(hold, std::chrono::milliseconds(100), [&] { return workerQueued; });
  });
  RunFrames(1);
  // The join makes sure that the worker's entry is queued before the second frame is run.
  worker.join();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "main thread, during the drain"}));
  RunFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "main thread, during the drain",
                                           "worker, during the drain"}));
}

// A routine of three frames that notes each step.
engine::Routine ThreeFrames(std::vector<int>* steps) {
  for (int i = 0; i < 3; ++i) {
    steps->push_back(i);
    co_await engine::NextFrame{};
  }
}

TEST_F(LoomTest, RoutineRunnerSurvivesASceneLoadAndGoesWhenItsRoutineEnds) {
  engine().buildList().Add("Other", [](engine::Engine& e, engine::Scene&) { e.CreateObject("X"); });
  BuildScene([](engine::Engine& e, engine::Scene&) { e.CreateObject("Y"); });
  std::vector<int> steps;
  const engine::RoutineHandle handle = DIvade::RoutineRunner::StartRoutine(ThreeFrames(&steps));
  EXPECT_TRUE(handle);
  EXPECT_EQ(steps, std::vector<int>{0});  // ran up to its first wait at once
  engine::GameObject* holder = engine().Find("RoutineRunner");
  ASSERT_TRUE(holder);
  // The link turns false once the object is destroyed, whereas the plain pointer could not be
  // tested at that point.
  engine::Ref<engine::GameObject> link(holder);
  EXPECT_TRUE(holder->GetComponent<DIvade::RoutineRunnerInstance>());
  engine().LoadScene(0);
  RunFrames(1);
  EXPECT_TRUE(link);
  EXPECT_EQ(steps, (std::vector<int>{0, 1}));
  // The first of these frames notes step 2 and the next resumes after the last wait and ends the
  // routine, which leaves time for the holder to be removed.
  RunFrames(3);
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(link);
}

}  // namespace
