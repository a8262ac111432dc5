/*
 * Picks a difficulty on the character-select panel and follows it to the lit button, the stored
 * preference and the scales on the two computer players. One test clicks and then loads a second
 * match to see the choice return; the other gets there by Tab and Enter. Both begin with
 * ToCharacterSelect, which loads a match and waits for the panel.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "match/Difficulty.h"
#include "match/FingerPlayerAI.h"
#include "match/FootPlayerAI.h"
#include "scenes/GameLook.h"
#include "tests/match/MatchFixture.h"
#include "tests/scenes/UiClicks.h"

namespace {

using gametest::Click;
using gametest::UiObject;

// The difficulty picked on the character-select panel, as a player picks it.
class DifficultyFlowTest : public gametest::MatchFixture {
 protected:
  void ToCharacterSelect() {
    LoadMatch(true);
    ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  }
  // The caption completes the button's name, so "HARD" looks up CharacterSelect/DifficultyHARD. A
  // missing button counts as unlit.
  bool Lit(const char* caption) {
    engine::GameObject* button =
        UiObject(engine(), "Canvas", std::string("CharacterSelect/Difficulty") + caption);
    return button && button->GetComponent<engine::Image>()->color == GameLook::kAccent;
  }
  // Goes through the fixture's pointer at each call instead of keeping a reference, because the
  // test loads a second match with new fighters.
  FootPlayerAI& ComputerToe() { return *foot->GetComponent<FootPlayerAI>(); }
  FingerPlayerAI& ComputerFinger() { return *finger->GetComponent<FingerPlayerAI>(); }
};

TEST_F(DifficultyFlowTest, ClickedChoiceIsLitStoredAndAppliedAgainInTheNextMatch) {
  ToCharacterSelect();
  // Nothing stored: Normal, the computer as it is.
  EXPECT_TRUE(Lit("NORMAL"));
  EXPECT_FALSE(Lit("EASY"));
  EXPECT_EQ(ComputerToe().pauseScale, 1.0f);
  EXPECT_EQ(ComputerFinger().speedScale, 1.0f);

  Click(engine(), "Canvas", "CharacterSelect/DifficultyHARD");
  EXPECT_EQ(Difficulty::Stored(engine()), Difficulty::Level::Hard);
  // On disk at once, before any scene load: a browser tab may be closed right after.
  EXPECT_FALSE(engine::Prefs::Of(engine()).dirty());
  EXPECT_TRUE(Lit("HARD"));
  EXPECT_FALSE(Lit("NORMAL"));
  // The expected values come from Difficulty itself, so this checks that the choice is applied,
  // not how large each scale is.
  EXPECT_EQ(ComputerToe().pauseScale, Difficulty::PauseScale(Difficulty::Level::Hard));
  EXPECT_EQ(ComputerToe().aimErrorScale, Difficulty::AimErrorScale(Difficulty::Level::Hard));
  EXPECT_EQ(ComputerFinger().speedScale, Difficulty::RunScale(Difficulty::Level::Hard));
  // Choosing a difficulty does not start play; taking a side does.
  EXPECT_TRUE(Shown(UIScreen::CharacterSelect));
  Click(engine(), "Canvas", "CharacterSelect/Finger");
  EXPECT_FALSE(Shown(UIScreen::CharacterSelect));

  // The next game scene reads it back from the preferences.
  LoadMatch(true);
  // Nothing has been clicked in this match, so the scales can only come from the stored choice.
  EXPECT_EQ(ComputerToe().pauseScale, Difficulty::PauseScale(Difficulty::Level::Hard));
  EXPECT_EQ(ComputerFinger().speedScale, Difficulty::RunScale(Difficulty::Level::Hard));
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  EXPECT_TRUE(Lit("HARD"));
}

TEST_F(DifficultyFlowTest, KeyboardReachesTheChoiceWithTabAndEnter) {
  ToCharacterSelect();
  auto* input = engine().GetSystem<engine::Input>();
  auto* events = engine::EventSystem::current(engine());
  ASSERT_NE(events, nullptr);
  engine::GameObject* easy = UiObject(engine(), "Canvas", "CharacterSelect/DifficultyEASY");
  ASSERT_NE(easy, nullptr);
  bool reached = false;
  // Ten presses bound the search, so a broken Tab order fails instead of looping. Down and up get
  // a frame each, so that every round is a new press.
  for (int i = 0; i < 10 && !reached; ++i) {
    input->KeyDown(engine::Key::Tab);
    RunFrames(1);
    input->KeyUp(engine::Key::Tab);
    RunFrames(1);
    // Compares object addresses, not names; nothing may be selected yet, hence the null check
    // first.
    reached = events->selected() && &events->selected()->gameObject() == easy;
  }
  ASSERT_TRUE(reached) << "Tab never reached EASY";
  input->KeyDown(engine::Key::Return);
  RunFrames(1);
  input->KeyUp(engine::Key::Return);
  RunFrames(1);
  EXPECT_EQ(Difficulty::Stored(engine()), Difficulty::Level::Easy);
  EXPECT_TRUE(Lit("EASY"));
  EXPECT_EQ(ComputerToe().pauseScale, Difficulty::PauseScale(Difficulty::Level::Easy));
}

}  // namespace
