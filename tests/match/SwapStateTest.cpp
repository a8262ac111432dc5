#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/core/Engine.h"
#include "engine/math/FloatText.h"
#include "match/SwapState.h"
#include "tests/match/AnimatedSceneFixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::LogLevel;
using engine::Scene;

class SwapStateTest : public gametest::AnimatedSceneFixture {
 protected:
  void SetUp() override {
    engine::StateBehaviourRegistry::Register<SwapState>(engine(), "SwapState");
    // "Rate" starts at 5, a value the behaviour never writes: entry must leave it alone.
    AddController("Swapper", R"({
      "parameters": [ { "name": "Rate", "type": "float", "default": 5 } ],
      "layers": [ { "defaultState": "Swap", "states": [
        { "name": "Swap", "behaviours": [ { "type": "SwapState", "fields": {
            "parmName": "Rate", "enterSpeed": 1, "exitSpeed": 2, "swapLength": 0.25 } } ] },
        { "name": "Other" } ] } ] })");
    BuildScene([&](Engine& e, Scene&) {
      GameObject& o = e.CreateObject("Swapper");
      animator = &o.AddComponent<engine::Animator>();
      animator->controllerName = "Swapper";
    });
  }

  // The state's normalised time in the last evaluation, as the behaviour was told it.
  float Time() const { return animator->GetCurrentStateInfo(0).normalizedTime; }

  // What the parameter must read once an update at normalised time t has run, for a state
  // entered at time 0.
  static float Expected(float t) {
    if (t <= 0.25f) return 5;
    if (t <= 0.5f) return 2;
    if (t <= 0.75f) return 1;
    if (t <= 1.0f) return 2;
    if (t <= 1.25f) return 1;
    return 2;
  }

  engine::Animator* animator = nullptr;
};

TEST_F(SwapStateTest, TheParameterAlternatesFromExitSpeedAsEachMultipleIsPassed) {
  RunFrames(1);  // the state is entered: no update, no line, no value
  EXPECT_EQ(log().Count(LogLevel::Info, " >> "), 0);
  EXPECT_EQ(animator->GetFloat("Rate"), 5);

  std::vector<float> changesAt;  // normalised times at which the value changed
  float last = 5;
  for (int frame = 2; frame <= 90; ++frame) {
    RunFrames(1);
    const float t = Time();
    const float rate = animator->GetFloat("Rate");
    ASSERT_EQ(rate, Expected(t)) << "at normalised time " << t;
    if (rate != last) changesAt.push_back(t);
    last = rate;
  }
  // 2 past 0.25, 1 past 0.5, 2 past 0.75, 1 past 1 (the state keeps counting), 2 past 1.25.
  ASSERT_EQ(changesAt.size(), 5u);
  for (size_t k = 0; k < changesAt.size(); ++k) {
    EXPECT_GT(changesAt[k], 0.25f * static_cast<float>(k + 1)) << k;
    EXPECT_LT(changesAt[k], 0.25f * static_cast<float>(k + 1) + 0.02f) << k;
  }
  EXPECT_EQ(log().Count(LogLevel::Info, " >> "), 89);  // one line per update
}

TEST_F(SwapStateTest, EachUpdateLogsItsOperationAndTheNormalisedTime) {
  RunFrames(4);
  std::vector<std::string> lines;
  for (const auto& l : log().Lines(LogLevel::Info))
    if (l.message.find(" >> ") != std::string::npos) lines.push_back(l.message);
  ASSERT_EQ(lines.size(), 3u);  // frame 1 enters, frames 2 to 4 update
  const float t = animator->GetCurrentStateInfo(0).normalizedTime;
  const std::string& line = lines.back();
  EXPECT_NE(line.find("SwapState::OnStateUpdate"), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with(" >> " + engine::FloatToText(t))) << line;
}

TEST_F(SwapStateTest, EnteringTheStateAgainStartsTheRhythmOver) {
  // Into the stretch where the value is enterSpeed (1), then back into the state at time 0.
  while (Time() <= 0.55f) RunFrames(1);
  ASSERT_EQ(animator->GetFloat("Rate"), 1);
  animator->Play("Other");
  RunFrames(1);
  animator->Play("Swap");
  RunFrames(1);
  ASSERT_EQ(Time(), 0);
  // A fresh rhythm swaps to exitSpeed (2) once past 0.25 again; a stale one would wait for 0.75.
  while (Time() <= 0.3f) RunFrames(1);
  EXPECT_EQ(animator->GetFloat("Rate"), 2);
  while (Time() <= 0.55f) RunFrames(1);
  EXPECT_EQ(animator->GetFloat("Rate"), 1);
}

}  // namespace
