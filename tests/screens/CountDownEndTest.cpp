/*
 * Checks that a countdown runs its callback when the animation's end event arrives, and that a
 * timer ends it when no event comes. StartCountDown stores the callback and sets the animator's
 * trigger; the clip's event then reaches the component as the message OnCountDownEndEvent. Some
 * tests let game time play the clip, while others send the message themselves to control exactly
 * when the end comes. The callbacks write into a shared list, so both their number and their order
 * can be compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "screens/CountDownEnd.h"
#include "tests/match/AnimatedSceneFixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Scene;

// The countdown as the game scene must author it: a "StartCountDown" trigger leaves the idle
// state for a half-second clip whose last frame calls OnCountDownEndEvent, then back to idle.
constexpr const char* kCountClip = R"({ "length": 0.5,
    "events": [ { "time": 0.5, "function": "OnCountDownEndEvent" } ] })";
// The way out of Idle waits for the trigger. The way back has no condition: exitTime 1 leaves
// Count once its clip has played through, which readies the controller for another countdown.
constexpr const char* kCountdownController = R"({
    "parameters": [ { "name": "StartCountDown", "type": "trigger" } ],
    "layers": [ { "defaultState": "Idle", "states": [
      { "name": "Idle", "transitions": [ { "to": "Count",
          "conditions": [ { "parameter": "StartCountDown" } ] } ] },
      { "name": "Count", "clip": "Count", "transitions": [ { "to": "Idle", "exitTime": 1 } ] }
    ] } ] })";

class CountDownEndTest : public gametest::AnimatedSceneFixture {
 protected:
  // The clip and controller are registered first, since the scene's animator refers to the
  // controller by name, and the controller to the clip.
  void SetUp() override {
    AddClip("Count", kCountClip);
    AddController("Countdown", kCountdownController);
    BuildScene([&](Engine& e, Scene&) {
      countdownObject = &e.CreateObject("Countdown");
      animator = &countdownObject->AddComponent<engine::Animator>();
      animator->controllerName = "Countdown";
      countdown = &countdownObject->AddComponent<CountDownEnd>();  // animator left unset
    });
    // Gives the components a frame to start before a test uses them.
    RunFrames(1);
  }

  // What the countdown's animation event does.
  void EndEvent() { countdownObject->SendMessage("OnCountDownEndEvent"); }

  GameObject* countdownObject = nullptr;
  engine::Animator* animator = nullptr;
  CountDownEnd* countdown = nullptr;
  // Names of the callbacks that ran, in the order they ran.
  std::vector<std::string> calls;
};

TEST_F(CountDownEndTest, TakesTheAnimatorOnItsOwnObjectWhenNoneIsSet) {
  EXPECT_EQ(countdown->countDownAnimator.Get(), animator);

  // One set in the scene is kept.
  engine::Animator* elsewhere = nullptr;
  CountDownEnd* linked = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    elsewhere = &e.CreateObject("Digits").AddComponent<engine::Animator>();
    GameObject& o = e.CreateObject("Countdown");
    // The object has an animator of its own too, so a link replaced by the nearest animator would
    // show up in the comparison.
    o.AddComponent<engine::Animator>();
    linked = &o.AddComponent<CountDownEnd>();
    linked->countDownAnimator = elsewhere;
  });
  EXPECT_EQ(linked->countDownAnimator.Get(), elsewhere);
}

TEST_F(CountDownEndTest, TheAnimationsEndRunsTheCallbackOncePerCountdown) {
  countdown->StartCountDown([&] { calls.push_back("first"); });
  // No frame has run since the start, so the animator has not yet used up the trigger.
  EXPECT_TRUE(animator->IsTriggerSet(CountDownEnd::kStartTrigger));
  EXPECT_TRUE(calls.empty());  // returns at once
  RunSeconds(0.4f);
  EXPECT_TRUE(calls.empty());
  // 0.4 s is short of the clip's event at 0.5 s, and 0.4 + 0.3 = 0.7 s is past it.
  RunSeconds(0.3f);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  RunSeconds(2);  // back to idle; nothing more until started again
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));

  countdown->StartCountDown([&] { calls.push_back("second"); });
  RunSeconds(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  // The fallback timer logs a warning when it has to end a countdown, so none here means both ends
  // came from the event.
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
}

TEST_F(CountDownEndTest, AnEndEventBeforeAnyStartDoesNothing) {
  // No callback has been stored yet, so the handler has to cope with having nothing to call.
  EndEvent();
  EXPECT_EQ(log().Count(engine::LogLevel::Exception), 0);
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

TEST_F(CountDownEndTest, AStartReplacesTheEarlierCallbackWhichStaysStoredAfterItRuns) {
  countdown->StartCountDown([&] { calls.push_back("first"); });
  countdown->StartCountDown([&] { calls.push_back("second"); });
  // No frame runs in this test, so neither the clip nor the timer can add a call of its own.
  EndEvent();
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
  EndEvent();  // a second end event runs the same callback again
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "second"}));
}

TEST_F(CountDownEndTest, ACallbackMayStartTheNextCountdown) {
  // Replacing the stored callback from inside it must not cut the running call short.
  std::string tail = "tail";
  // tail is captured by copy and so lives inside the running callback. If the nested start
  // destroyed that callback, the text would be gone when it is read two lines later. "next" is
  // only stored here, and waits for the second end event.
  countdown->StartCountDown([&, tail] {
    countdown->StartCountDown([&] { calls.push_back("next"); });
    calls.push_back("first " + tail);
  });
  EndEvent();
  EXPECT_EQ(calls, (std::vector<std::string>{"first tail"}));
  EndEvent();
  EXPECT_EQ(calls, (std::vector<std::string>{"first tail", "next"}));
}

TEST_F(CountDownEndTest, ABrokenClipOrControllerStillEndsTheCountdownOnItsTimer) {
  AddClip("Silent", R"({ "length": 0.5 })");
  AddController("SilentCountdown", R"({
    "parameters": [ { "name": "StartCountDown", "type": "trigger" } ],
    "layers": [ { "defaultState": "Idle", "states": [
      { "name": "Idle", "transitions": [ { "to": "Count",
          "conditions": [ { "parameter": "StartCountDown" } ] } ] },
      { "name": "Count", "clip": "Silent" } ] } ] })");
  // The first controller plays a clip that has no event; the second name was never registered. In
  // both cases only the timer can end the countdown.
  for (const char* controller : {"SilentCountdown", "NoSuchController"}) {
    SCOPED_TRACE(controller);
    calls.clear();
    CountDownEnd* broken = nullptr;
    BuildScene([&](Engine& e, Scene&) {
      GameObject& o = e.CreateObject("Countdown");
      o.AddComponent<engine::Animator>().controllerName = controller;
      broken = &o.AddComponent<CountDownEnd>();
    });
    RunFrames(1);
    // Leaves out whatever was logged while the scene was built, so the count below covers this
    // countdown alone.
    log_.Clear();
    broken->StartCountDown([&] { calls.push_back("go"); });
    // Stops 0.1 s before the timer is due; the next run ends 0.1 s after it.
    RunSeconds(CountDownEnd::kFallbackSeconds - 0.1f);
    EXPECT_TRUE(calls.empty());
    RunSeconds(0.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"go"}));
    EXPECT_EQ(log().Count(engine::LogLevel::Warning, "sent no end event"), 1);
    RunSeconds(10);  // once per countdown
    EXPECT_EQ(calls, (std::vector<std::string>{"go"}));
  }
}

TEST_F(CountDownEndTest, TheTimerDoesNotRepeatAnEventThatCame) {
  countdown->StartCountDown([&] { calls.push_back("go"); });
  // The event comes after half a second and runs the callback. Running on past the fallback time
  // shows that the timer then stays quiet.
  RunSeconds(CountDownEnd::kFallbackSeconds + 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"go"}));
  // A countdown started from the timer's callback gets its own timer.
  int runs = 0;
  // Captures itself by reference so that it can pass itself on. Runs 1 and 2 start another
  // countdown; run 3 does not.
  std::function<void()> again = [&] {
    if (++runs < 3) countdown->StartCountDown(again);
  };
  countdown->countDownAnimator = nullptr;  // no animation at all: the timer alone drives it
  countdown->StartCountDown(again);
  // Three fallback periods one after the other, with half a second to spare for the frames between
  // them.
  RunSeconds(3 * CountDownEnd::kFallbackSeconds + 0.5f);
  EXPECT_EQ(runs, 3);
}

}  // namespace
