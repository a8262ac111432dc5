#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "match/FingerPlayerAI.h"
#include "match/FingerPlayerInputController.h"
#include "match/FootPlayerAI.h"
#include "tests/match/MatchFixture.h"
#include "tests/scenes/UiClicks.h"

namespace {

using gametest::Click;

class SideChoiceFlowTest : public gametest::MatchFixture {};

// Against the computer, PLAY on the tuning panel before a side is taken: the human runs the
// finger with the keys and the computer plays the toe.
TEST_F(SideChoiceFlowTest, PlayBeforeASideIsTakenGivesTheHumanTheFinger) {
  LoadMatch(true);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  Click(engine(), "Canvas", "CharacterSelect/Tuning");
  ASSERT_TRUE(Shown(UIScreen::home));
  Click(engine(), "Canvas", "Home/Play");
  ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 6));  // behind the countdown

  EXPECT_TRUE(match->FingerSelected);
  EXPECT_TRUE(finger->GetComponent<FingerPlayerInputController>()->enabled());
  EXPECT_FALSE(finger->GetComponent<FingerPlayerAI>()->enabled());
  EXPECT_TRUE(foot->GetComponent<FootPlayerAI>()->enabled());

  auto* input = engine().GetSystem<engine::Input>();
  const float y0 = finger->transform().position().y;
  input->KeyDown(engine::Key::UpArrow);
  RunSeconds(0.5f);
  input->KeyUp(engine::Key::UpArrow);
  EXPECT_GT(finger->transform().position().y, y0 + 1);
}

// Taking the toe afterwards still hands the finger to the computer.
TEST_F(SideChoiceFlowTest, TakingTheToeStillGivesTheFingerToTheComputer) {
  LoadMatch(true);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  Click(engine(), "Canvas", "CharacterSelect/Toe");
  ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 6));
  EXPECT_FALSE(match->FingerSelected);
  EXPECT_FALSE(finger->GetComponent<FingerPlayerInputController>()->enabled());
  EXPECT_TRUE(finger->GetComponent<FingerPlayerAI>()->enabled());
  EXPECT_FALSE(foot->GetComponent<FootPlayerAI>()->enabled());
}

}  // namespace
