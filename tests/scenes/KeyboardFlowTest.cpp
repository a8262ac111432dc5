/*
 * Drives the menu, the panels and a running match with Tab, Enter, arrows and Escape, using clicks
 * only to reach some starting points. Tap sends one full key press, TabTo repeats it until a named
 * control is selected, and Selected reports where the outline stands. The tests check both what a
 * key did and where the selection is afterwards, since a player without a mouse depends on it.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"

#include "scenes/GameKeys.h"

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/RecordingSharing.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "screens/HomeScreen.h"
#include "tests/match/MatchFixture.h"
#include "tests/scenes/UiClicks.h"

namespace {

using engine::Key;
using gametest::UiObject;

// The screens driven from the keyboard alone, as a player without a mouse would.
class KeyboardFlowTest : public gametest::MatchFixture {
 protected:
  engine::EventSystem& events() { return *engine::EventSystem::current(engine()); }
  engine::Input& input() { return *engine().GetSystem<engine::Input>(); }
  // Takes two frames, one with the key down and one with it up, so that the same key tapped twice
  // gives two separate presses.
  void Tap(Key key) {
    input().KeyDown(key);
    RunFrames(1);
    input().KeyUp(key);
    RunFrames(1);
  }
  // Gives "none" when nothing is selected, so a lost selection shows up as a plain mismatch.
  std::string Selected() {
    engine::Selectable* s = events().selected();
    return s ? s->gameObject().name : "none";
  }
  // Tabs until the control named `name` is selected; false when Tab never reaches it.
  bool TabTo(const std::string& name) {
    // Presses Tab before it looks, so a control already selected is found only when Tab comes
    // round to it again. Forty presses are the limit.
    for (int i = 0; i < 40; ++i) {
      Tap(Key::Tab);
      if (Selected() == name) return true;
    }
    return false;
  }
};

TEST_F(KeyboardFlowTest, EnterOnASwitchKeepsTheOutlineThereAndTheArrowsGoOn) {
  LoadMatch(true);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  ui->ShowScreen(UIScreen::home);
  RunFrames(1);
  ASSERT_TRUE(TabTo("Continuous"));
  auto* toggle = events().selected()->GetComponent<engine::Toggle>();
  // The test compares with the starting state, so it does not depend on whether the switch begins
  // on or off.
  const bool was = toggle->isOn();
  Tap(Key::Return);
  EXPECT_NE(toggle->isOn(), was);
  EXPECT_EQ(Selected(), "Continuous");
  Tap(Key::Return);
  EXPECT_EQ(toggle->isOn(), was) << "Enter works again at once";
  Tap(Key::DownArrow);
  EXPECT_EQ(Selected(), "Rounds") << "the arrows move on from the switch";
}

TEST_F(KeyboardFlowTest, TheMenuSoundSwitchKeepsTheOutlineOnItsOtherFace) {
  RegisterScenes(engine());
  engine().LoadSceneNow(GameMode::kMainMenuScene);
  RunFrames(1);
  ASSERT_TRUE(TabTo("audioOff"));
  Tap(Key::Return);
  EXPECT_FALSE(GameMode::Instance()->Audio);
  // The pressed face is hidden by its own press, so the selection has to move to the other face or
  // the next Enter would have nothing to act on.
  EXPECT_EQ(Selected(), "audioOn") << "the face that took the pressed one's place";
  Tap(Key::Return);
  EXPECT_TRUE(GameMode::Instance()->Audio);
  EXPECT_EQ(Selected(), "audioOff");
}

TEST_F(KeyboardFlowTest, TheMenusShareAndRateButtonsAreReachedWithTab) {
  auto* services = engine().GetSystem<engine::PlatformServices>();
  auto& sharing = services->Set(std::make_unique<engine::RecordingSharing>());
  auto& opener = services->Set(std::make_unique<engine::RecordingUrlOpener>());
  RegisterScenes(engine());
  engine().LoadSceneNow(GameMode::kMainMenuScene);
  RunFrames(1);
  ASSERT_TRUE(TabTo("Share"));
  Tap(Key::Return);
  EXPECT_EQ(sharing.shares().size(), 1u);
  // Continues from Share without another Tab, so this also checks that the arrows link the two
  // buttons.
  Tap(Key::RightArrow);
  EXPECT_EQ(Selected(), "Rate");
  Tap(Key::Return);
  EXPECT_EQ(opener.opened().size(), 1u);
}

TEST_F(KeyboardFlowTest, EscapeDuringPlayAsksFirstAndASecondEscSoonAfterLeaves) {
  LoadMatch(true);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  gametest::Click(engine(), "Canvas", "CharacterSelect/Finger");
  // The game screen already shows behind the countdown; AIActive tells that play has really begun.
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::game) && match->AIActive; }, 6));
  engine::GameObject* notice = UiObject(engine(), "NoticeCanvas", "Notice");
  ASSERT_NE(notice, nullptr);
  // Looks the text up at each call, so it gives what the notice says at that moment.
  const auto text = [&] {
    return notice->transform().Find("Text")->gameObject().GetComponent<engine::Text>()->text;
  };

  // One Esc only says how to leave; play goes on.
  Tap(Key::Escape);
  EXPECT_EQ(engine().activeScene()->buildIndex(), GameMode::kGameScene);
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_EQ(text(), GameKeys::kConfirmText);
  EXPECT_TRUE(match->AIActive);
  // Too late for a second: the next Esc asks again.
  RunSeconds(GameKeys::kConfirmSeconds + 0.5f);
  Tap(Key::Escape);
  EXPECT_EQ(engine().activeScene()->buildIndex(), GameMode::kGameScene);
  // A second Esc soon after leaves.
  RunSeconds(0.5f);
  Tap(Key::Escape);
  EXPECT_EQ(engine().activeScene()->buildIndex(), GameMode::kMainMenuScene);
}

TEST_F(KeyboardFlowTest, EscapeGoesBackOnePanel) {
  LoadMatch(true);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  gametest::Click(engine(), "Canvas", "CharacterSelect/Tuning");
  ASSERT_TRUE(Shown(UIScreen::home));
  gametest::Click(engine(), "Canvas", "Home/Arenas");
  // Kept across the key presses below, because closing the arenas only deactivates the object.
  engine::GameObject* arenas = UiObject(engine(), "Canvas", "Home/ArenaSelection");
  ASSERT_NE(arenas, nullptr);
  ASSERT_TRUE(arenas->activeSelf());

  // Each Esc undoes one step: first the arenas, then the tuning panel, then the game scene.
  // Leaving from here takes no confirmation, as no match is being played.
  Tap(Key::Escape);
  EXPECT_FALSE(arenas->activeSelf()) << "the arenas close";
  EXPECT_TRUE(Shown(UIScreen::home)) << "back on the tuning panel";
  Tap(Key::Escape);
  EXPECT_FALSE(Shown(UIScreen::home));
  EXPECT_TRUE(Shown(UIScreen::CharacterSelect)) << "back where the tuning was opened from";
  EXPECT_EQ(engine().activeScene()->buildIndex(), GameMode::kGameScene);
  Tap(Key::Escape);
  EXPECT_EQ(engine().activeScene()->buildIndex(), GameMode::kMainMenuScene)
      << "from the first panel, Esc leaves the game";
}

}  // namespace
