/*
 * Runs three small development components in a headless engine: one whose operation throws, one
 * that copies a template object, and one that must have no effect. Each test creates its objects
 * through the fixture's engine, then runs frames or calls the component directly. The outcome is
 * judged from outside the component, by the captured log, the engine's object count and what other
 * components did meanwhile.
 */
#include <gtest/gtest.h>

#include "devtests/EffectsTester.h"
#include "devtests/TestCompression.h"
#include "devtests/ThrowMeAnException.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/ui/PersistentCall.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::GameObject;
using engine::LogLevel;

class DevTestsTest : public testsupport::HeadlessFixture {};

// Presses the bound button from inside a frame, as a player's click would.
class PressOnce : public engine::Component {
 public:
  std::vector<engine::PersistentCall> calls;
  bool pressed = false;

 protected:
  void Update() override {
    if (pressed) return;
    // Set before the calls, since a call that throws leaves Update at once. Set after them, the
    // flag would stay false and the press would repeat in the next frame.
    pressed = true;
    engine::InvokeAll(*this, calls);
  }
};

class Ticker : public engine::Component {
 public:
  int ticks = 0;

 protected:
  void Update() override { ++ticks; }
};

TEST_F(DevTestsTest, CrashForMeReachesTheFrameLoopsErrorHandlingAndTheGameGoesOn) {
  auto& thrower = engine().CreateObject("Crasher").AddComponent<ThrowMeAnException>();
  auto& button = engine().CreateObject("Button").AddComponent<PressOnce>();
  button.calls.push_back(engine::PersistentCall::To(thrower, "CrashForMe"));
  auto& ticker = engine().CreateObject("Ticker").AddComponent<Ticker>();
  RunFrames(3);
  // One tick for each of the 3 frames: the exception raised in the first frame did not cost the
  // other component its update.
  EXPECT_EQ(ticker.ticks, 3);
  int exceptions = 0;
  for (const auto& line : log().Lines()) {
    if (line.level != LogLevel::Exception) continue;
    ++exceptions;
    EXPECT_NE(line.message.find("Button press exception"), std::string::npos) << line.message;
  }
  EXPECT_EQ(exceptions, 1);

  EXPECT_THROW(thrower.CrashForMe(), std::runtime_error);  // raised, never caught inside
}

TEST_F(DevTestsTest, SpawnTestEffectCopiesTheTemplateWhereItIsPlaced) {
  auto& tester = engine().CreateObject("Tester").AddComponent<EffectsTester>();
  tester.SpawnTestEffect();  // no template: nothing, silently
  // Counted before the holder and the template exist, hence the + 2 in the total expected below.
  const size_t before = engine().objectCount();
  EXPECT_TRUE(log().Lines().empty());

  GameObject& holder = engine().CreateObject("Holder");
  holder.transform().SetPosition({1, 0, 0});
  GameObject& effect = engine().CreateObject("Spark", holder.transform());
  effect.transform().SetLocalPosition({2, 3, 0});
  tester.testEffect = engine::Ref<GameObject>(&effect);
  for (int i = 0; i < 3; ++i) tester.SpawnTestEffect();
  EXPECT_EQ(engine().objectCount(), before + 2 + 3);
  int copies = 0;
  for (GameObject* copy : engine().activeScene()->rootObjects()) {
    if (copy->name.find("Spark") == std::string::npos) continue;
    ++copies;
    // The template sits at local (2, 3, 0) under a holder at (1, 0, 0), so its world position is
    // (3, 3, 0). A copy that kept only the local position would end up at (2, 3, 0).
    EXPECT_EQ(copy->transform().position(), (engine::Vec3{3, 3, 0}));
  }
  EXPECT_EQ(copies, 3);  // at the top level, not under the template's parent
  EXPECT_TRUE(log().Lines().empty());
}

TEST_F(DevTestsTest, TestCompressionDoesNothing) {
  GameObject& object = engine().CreateObject("Quiet");
  object.AddComponent<TestCompression>();
  const size_t objects = engine().objectCount();
  RunFrames(3);
  EXPECT_EQ(engine().objectCount(), objects);
  EXPECT_TRUE(log().Lines().empty());
}

}  // namespace
