/*
 * Registers the game's scenes on a headless engine and checks that the menu comes first and that
 * every scene loads and runs.
 */
#include "scenes/BuildList.h"

#include <gtest/gtest.h>

#include "engine/core/LogLevel.h"
#include "tests/support/HeadlessFixture.h"

namespace {

class BuildListTest : public testsupport::HeadlessFixture {};

TEST_F(BuildListTest, SceneZeroIsTheMainMenu) {
  RegisterScenes(engine());
  ASSERT_GE(engine().buildList().Count(), 1);
  EXPECT_EQ(engine().buildList().NameOf(0), "MainMenu");
}

TEST_F(BuildListTest, EverySceneLoadsAndRunsWithoutFaults) {
  RegisterScenes(engine());
  for (int i = 0; i < engine().buildList().Count(); ++i) {
    const std::string& name = engine().buildList().NameOf(i);
    engine().LoadSceneNow(i);
    // Stops the test here, since the following lines dereference the scene.
    ASSERT_NE(engine().activeScene(), nullptr) << name;
    EXPECT_EQ(engine().activeScene()->buildIndex(), i) << name;
    EXPECT_GT(engine().activeScene()->rootCount(), 0) << name;
    RunFrames(10);
  }
  // Faults are counted once after the loop, so a failure here does not say which scene logged
  // them.
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log().Count(engine::LogLevel::Exception), 0);
}

}  // namespace
