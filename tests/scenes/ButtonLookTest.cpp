/*
 * Moves the pointer over a main menu button, presses it, drags off and releases, reading the
 * button's scale and tint along the way. Each step starts from the look the last one left. Twelve
 * frames run after each pointer change because the look eases towards its target, and the scale is
 * compared with a small tolerance.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "match/GameMode.h"
#include "scenes/BuildList.h"
#include "tests/game/GameFixture.h"
#include "tests/scenes/UiClicks.h"

namespace {

using gametest::ScreenCentre;
using gametest::UiObject;

// Every button of the screens answers the pointer: it grows while the pointer rests on it,
// sinks and darkens while pressed, and settles back when the pointer leaves.
class ButtonLookTest : public gametest::GameFixture {
 protected:
  void SetUp() override {
    // Registration comes before the load, which picks the menu from the registered scenes.
    RegisterScenes(engine());
    engine().LoadSceneNow(GameMode::kMainMenuScene);
    RunFrames(1);
  }
  engine::Input& input() { return *engine().GetSystem<engine::Input>(); }
};

TEST_F(ButtonLookTest, AMenuButtonGrowsUnderThePointerAndSinksWhilePressed) {
  engine::GameObject* play = UiObject(engine(), "MainMenu", "PlayerVsAi");
  engine::GameObject* other = UiObject(engine(), "MainMenu", "PlayerVsPlayer");
  ASSERT_NE(play, nullptr);
  ASSERT_NE(other, nullptr);
  const engine::Vec2 on = ScreenCentre(*play);
  const auto scale = [&] { return play->transform().localScale().x; };
  EXPECT_FLOAT_EQ(scale(), 1);

  input().MovePointer(on);
  RunFrames(12);  // 0.2 s: well settled
  EXPECT_NEAR(scale(), 1.06f, 0.003f) << "hovered";
  EXPECT_FLOAT_EQ(other->transform().localScale().x, 1) << "only the one under the pointer";

  input().PressPointer(on);
  RunFrames(12);
  EXPECT_NEAR(scale(), 0.95f, 0.003f) << "pressed";
  auto* face = play->GetComponent<engine::Image>();
  EXPECT_LT(face->tint().r, 0.9f) << "and darker";

  // The button stays sunk although the pointer is now over another one: the press belongs to where
  // it began.
  input().MovePointer(ScreenCentre(*other));
  RunFrames(12);
  EXPECT_NEAR(scale(), 0.95f, 0.003f) << "still held down";
  // Released away from the button, it is neither pressed nor hovered, so it returns to 1 and not
  // to 1.06.
  input().ReleasePointer();
  RunFrames(12);
  EXPECT_NEAR(scale(), 1, 0.003f) << "left alone";
  EXPECT_FLOAT_EQ(face->tint().r, 1);
}

}  // namespace
