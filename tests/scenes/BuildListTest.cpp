/*
 * Loads registered scenes by index, runs each for four seconds and then looks at what they left.
 * One test reads the log for warnings; the other gathers the textures reached from renderers,
 * images and arena data and asks whether they were decoded.
 */
#include "scenes/BuildList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/LogLevel.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "match/GameData.h"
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
  // Read once after all the scenes have run, so a warning from any of them fails the test.
  for (const auto& line : log().Lines())
    EXPECT_LT(line.level, engine::LogLevel::Warning) << line.message;
}

// Without a drawing service nothing is drawn, so no picture is decoded: the simulator, the lab
// and --frames pay for none.
TEST_F(BuildListTest, WithoutDrawingNoPictureIsDecoded) {
  RegisterScenes(engine());
  // Shared pointers keep the first scene's textures alive after the second scene replaces it.
  std::vector<std::shared_ptr<engine::Texture>> seen;
  auto look = [&seen](const std::shared_ptr<engine::Sprite>& sprite) {
    if (sprite && sprite->texture()) seen.push_back(sprite->texture());
  };
  for (int scene : {0, 1}) {
    engine().LoadSceneNow(scene);
    RunSeconds(4);
    for (auto* picture : engine().FindObjectsOfType<engine::SpriteRenderer>())
      look(picture->sprite());
    for (auto* image : engine().FindObjectsOfType<engine::Image>()) look(image->sprite);
  }
  for (const ArenaData& arena : GameData::Instance()->gameArenas) {
    look(arena.icon);
    look(arena.arenaBG);
  }
  // Guards against a pass with nothing checked. A texture seen twice counts twice.
  ASSERT_GT(seen.size(), 20u);
  for (const auto& texture : seen) {
    // The size has to be known even though the picture itself is not decoded.
    EXPECT_GT(texture->width(), 0) << texture->name;
    EXPECT_FALSE(texture->decoded()) << texture->name;
  }
}

}  // namespace
