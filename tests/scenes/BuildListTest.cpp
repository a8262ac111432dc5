/*
 * Loads each registered scene by its build index, runs it for four seconds and then requires that
 * nothing at warning level or above was logged. RegisterScenes comes first because it fills the
 * list.
 */
#include "scenes/BuildList.h"

#include <gtest/gtest.h>

#include "engine/core/LogLevel.h"
#include "tests/game/GameFixture.h"

namespace {

class BuildListTest : public gametest::GameFixture {};

TEST_F(BuildListTest, MenuThenGameLoadAndRunWithoutFaults) {
  RegisterScenes(engine());
  ASSERT_EQ(engine().buildList().Count(), 3);
  EXPECT_EQ(engine().buildList().NameOf(0), "MainMenu");
  EXPECT_EQ(engine().buildList().NameOf(1), "Game");
  EXPECT_EQ(engine().buildList().NameOf(2), "ToolkitShowcase");
  for (int i = 0; i < engine().buildList().Count(); ++i) {
    engine().LoadSceneNow(i);
    ASSERT_NE(engine().activeScene(), nullptr);
    EXPECT_EQ(engine().activeScene()->buildIndex(), i);
    RunSeconds(4);  // past the ready overlay in the game scene
  }
  // One pass at the end covers all the scenes, as the log gathers lines across the loads.
  for (const auto& line : log().Lines())
    EXPECT_LT(line.level, engine::LogLevel::Warning) << line.message;
}

}  // namespace
