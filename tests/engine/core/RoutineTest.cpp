/*
 * Runs coroutines on a component in a headless engine and checks when they resume, how they are
 * stopped and what happens when one throws. The routines write text into a shared list around
 * their waits, and the tests advance the engine by frames or seconds and compare that list. Frame
 * numbers in the expected text count from the frame that the fixture runs before each test body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::GameObject;
using engine::Routine;
using engine::RoutineHandle;
using engine::Scene;

class Runner : public Component {
 public:
  std::vector<std::string> steps;
  // Lets EndOfFrame show how many updates had run by the time it resumed.
  int updates = 0;
  bool flag = false;

  Routine Seconds(float s) {
    steps.push_back("begin");
    co_await engine::WaitForSeconds{s};
    // The frame count is read after the wait, so the text names the frame of resumption.
    steps.push_back("after " + std::to_string(engine().time().frameCount));
  }
  // Writes one line before each of its n waits, then "done" one frame after the last of them; with
  // n = 0 it would end without waiting.
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      steps.push_back("frame " + std::to_string(engine().time().frameCount));
      co_await engine::NextFrame{};
    }
    steps.push_back("done");
  }
  Routine EndOfFrame() {
    co_await engine::WaitForEndOfFrame{};
    // The GUI passes of this frame have already run.
    steps.push_back("end of frame " + std::to_string(engine().time().frameCount) +
                    " after updates " + std::to_string(updates));
  }
  Routine FixedStep() {
    // A local of the coroutine survives the wait, so the difference counts the physics steps in
    // between.
    int64_t before = engine().time().fixedStepCount;
    co_await engine::WaitForFixedUpdate{};
    steps.push_back("steps " + std::to_string(engine().time().fixedStepCount - before));
  }
  Routine Condition() {
    co_await engine::WaitUntil{[this] { return flag; }};
    steps.push_back("flag");
  }
  Routine Child() {
    steps.push_back("child");
    co_await engine::WaitForSeconds{0.1f};
    steps.push_back("child done");
  }
  Routine Parent() {
    steps.push_back("parent");
    // The child runs at once up to its own first wait; the parent goes on only when the child has
    // ended.
    co_await Child();
    steps.push_back("parent done");
  }
  Routine StopsItself() {
    steps.push_back("one");
    // The stop does not cut the running code short: it goes on to the next co_await and is never
    // resumed from there.
    StopAllRoutines();
    co_await engine::NextFrame{};
    steps.push_back("never");
  }
  Routine Throws() {
    // Waiting first makes the throw happen on a later resume, not inside StartRoutine.
    co_await engine::NextFrame{};
    throw std::runtime_error("boom");
  }

 protected:
  void Update() override { ++updates; }
};

class RoutineTest : public testsupport::HeadlessFixture {
 protected:
  void SetUp() override {
    BuildScene(
        [&](Engine& e, Scene&) { runner = &e.CreateObject("runner").AddComponent<Runner>(); });
    // Test bodies therefore start with frameCount at 1 and one update counted.
    RunFrames(1);
  }
  Runner* runner = nullptr;
};

TEST_F(RoutineTest, StartRunsAtOnceUpToTheFirstWait) {
  runner->StartRoutine(runner->Frames(2));
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"frame 1"}));
  RunFrames(2);
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"frame 1", "frame 2", "done"}));
}

TEST_F(RoutineTest, SecondsResumeInTheFirstFrameThatReachesTheEnd) {
  // Started in frame 1 at t = 1/60; 0.5 s later is t = 31/60, frame 31.
  runner->StartRoutine(runner->Seconds(0.5f));
  // 29 more frames reach frame 30, at t = 30/60, one frame short of the end.
  RunFrames(29);
  EXPECT_EQ(runner->steps.size(), 1u);
  RunFrames(1);
  EXPECT_EQ(runner->steps.back(), "after 31");
}

TEST_F(RoutineTest, ScaledSecondsStopWithTimeScaleZero) {
  runner->StartRoutine(runner->Seconds(0.1f));
  engine().SetTimeScale(0);
  RunFrames(100);
  EXPECT_EQ(runner->steps.size(), 1u);
  engine().SetTimeScale(1);
  // The wait is six frames long; the 100 frames at scale zero added nothing to it, and seven
  // frames give about 0.117 s.
  RunFrames(7);
  EXPECT_EQ(runner->steps.size(), 2u);
}

TEST_F(RoutineTest, EndOfFrameAndPhysicsStepWaits) {
  runner->StartRoutine(runner->EndOfFrame());
  runner->StartRoutine(runner->FixedStep());
  RunFrames(1);  // frame 2 holds the first physics step
  // The physics step resumes first although its routine was started second. The two updates are
  // the one from SetUp and the one of this frame.
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"steps 1", "end of frame 2 after updates 2"}));
}

TEST_F(RoutineTest, ConditionIsCheckedEveryFrame) {
  runner->StartRoutine(runner->Condition());
  RunFrames(5);
  EXPECT_TRUE(runner->steps.empty());
  runner->flag = true;
  RunFrames(1);
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"flag"}));
}

TEST_F(RoutineTest, AwaitingAChildWaitsForItsEnd) {
  runner->StartRoutine(runner->Parent());
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"parent", "child"}));
  RunSeconds(0.2f);
  EXPECT_EQ(runner->steps,
            (std::vector<std::string>{"parent", "child", "child done", "parent done"}));
}

TEST_F(RoutineTest, StoppedRoutinesNeverRunTheirRemainingSteps) {
  struct Case {
    const char* how;
    // Takes both the component and the handle so that every way of stopping fits one signature.
    std::function<void(Runner&, RoutineHandle)> stop;
  };
  const std::vector<Case> cases = {
      {"by handle", [](Runner& r, RoutineHandle h) { r.StopRoutine(h); }},
      {"by name", [](Runner& r, RoutineHandle) { r.StopRoutine("wait"); }},
      {"all", [](Runner& r, RoutineHandle) { r.StopAllRoutines(); }},
      {"disabled", [](Runner& r, RoutineHandle) { r.SetEnabled(false); }},
      {"object hidden", [](Runner& r, RoutineHandle) { r.gameObject().SetActive(false); }},
      {"destroyed", [](Runner& r, RoutineHandle) { r.engine().Destroy(r.gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Runner* r = nullptr;
    // A new scene for each case, so that a hidden or destroyed object does not carry over into the
    // next.
    BuildScene([&](Engine& e, Scene&) { r = &e.CreateObject("r").AddComponent<Runner>(); });
    RunFrames(1);
    RoutineHandle h = r->StartRoutine("wait", r->Seconds(0.1f));
    EXPECT_TRUE(engine().scheduler().IsRunning(h));
    // Two frames are about 0.033 s of the 0.1 s wait.
    RunFrames(2);  // in the middle of its wait
    // Taken before the stop: in the "destroyed" case r dangles afterwards, and only this link can
    // tell.
    engine::Ref<Runner> ref(r);
    c.stop(*r, h);
    RunSeconds(0.3f);
    EXPECT_FALSE(engine().scheduler().IsRunning(h));
    if (ref) {
      EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"}));
      // Enabling or showing the component again must not revive the stopped routine, so the time
      // is run out once more.
      if (!r->enabled()) r->SetEnabled(true);
      if (!r->gameObject().activeSelf()) r->gameObject().SetActive(true);
      RunSeconds(0.3f);
      EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"}));
    }
  }
}

// Stopping all of one component's routines finds each wherever it stands among another's,
// also in the places of routines that ended before them, and leaves the other's running.
TEST_F(RoutineTest, StopAllFindsEveryRoutineOfItsOwnerAmongOthers) {
  Runner* other = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    runner = &e.CreateObject("runner").AddComponent<Runner>();
    other = &e.CreateObject("other").AddComponent<Runner>();
  });
  RunFrames(1);
  engine::Scheduler& scheduler = engine().scheduler();
  runner->StartRoutine(runner->Frames(100));
  other->StartRoutine(other->Frames(100));
  // 0.05 s is three frames, so it has ended within the 0.1 s run below, while the Frames(100)
  // routines are still going.
  runner->StartRoutine(runner->Seconds(0.05f));  // ends first; its place is taken again below
  other->StartRoutine(other->Frames(100));
  runner->StartRoutine(runner->Frames(100));
  RunSeconds(0.1f);
  other->StartRoutine(other->Frames(100));
  runner->StartRoutine(runner->Frames(100));
  // Four were started for runner and the short one has ended.
  EXPECT_EQ(scheduler.CountFor(runner), 3);
  runner->StopAllRoutines();
  EXPECT_EQ(scheduler.CountFor(runner), 0);
  EXPECT_EQ(scheduler.CountFor(other), 3);
  // A routine started after StopAllRoutines is unaffected by that earlier call, and by the stop of
  // the other component's routines.
  runner->StartRoutine(runner->Frames(100));
  other->StopAllRoutines();
  EXPECT_EQ(scheduler.CountFor(other), 0);
  EXPECT_EQ(scheduler.CountFor(runner), 1);
  RunFrames(2);
  // Counts over all owners: just the last routine of runner is left.
  EXPECT_EQ(scheduler.Count(), 1);
}

TEST_F(RoutineTest, StopByNameLeavesOtherRoutinesRunning) {
  runner->StartRoutine("a", runner->Seconds(0.1f));
  RoutineHandle b = runner->StartRoutine("b", runner->Frames(100));
  runner->StopRoutine("a");
  RunSeconds(0.2f);
  EXPECT_TRUE(engine().scheduler().IsRunning(b));
  // One "begin" proves that the routine did start; no text with the prefix "after", at twice its
  // wait, proves that it was stopped.
  EXPECT_EQ(std::count(runner->steps.begin(), runner->steps.end(), "begin"), 1);
  EXPECT_EQ(std::count_if(runner->steps.begin(), runner->steps.end(),
                          [](const std::string& s) { return s.rfind("after", 0) == 0; }),
            0);
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
  runner->StartRoutine(runner->StopsItself());
  RunFrames(3);
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"one"}));
  EXPECT_EQ(engine().scheduler().CountFor(runner), 0);
}

TEST_F(RoutineTest, ErrorInARoutineIsReportedAndEndsOnlyThatRoutine) {
  runner->StartRoutine(runner->Throws());
  RoutineHandle other = runner->StartRoutine(runner->Frames(10));
  // The throw comes in the first of these frames; the second shows that the error is not reported
  // again.
  RunFrames(2);
  EXPECT_EQ(log().Count(engine::LogLevel::Exception, "boom"), 1);
  EXPECT_TRUE(log().Contains("Runner on object 'runner'"));
  EXPECT_TRUE(engine().scheduler().IsRunning(other));
}

TEST_F(RoutineTest, InactiveComponentCannotStartARoutine) {
  runner->gameObject().SetActive(false);
  RoutineHandle h = runner->StartRoutine(runner->Frames(3));
  // A refused start gives back a handle that tests false. The step list stays empty, because
  // calling Frames only creates the coroutine and its body runs when it is started.
  EXPECT_FALSE(h);
  EXPECT_TRUE(runner->steps.empty());
  EXPECT_EQ(log().Count(engine::LogLevel::Error, "Routine not started"), 1);
}

}  // namespace
