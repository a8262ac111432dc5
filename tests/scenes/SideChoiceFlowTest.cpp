#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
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

// A tap while READY shows skips the rest of it, in either mode, and is not taken as a press on the
// panel that comes up; without a tap READY stays its three seconds.
TEST_F(SideChoiceFlowTest, ATapDuringReadySkipsTheRestOfIt) {
  struct Tap {
    const char* name;
    std::function<void(engine::Engine&)> tap;
  };
  const auto key = [](engine::Key k) {
    return [k](engine::Engine& e) {
      e.GetSystem<engine::Input>()->KeyDown(k);
      e.RunFrames(1);
      e.GetSystem<engine::Input>()->KeyUp(k);
      e.RunFrames(1);
    };
  };
  const Tap taps[] = {
      {"a click over the panel's middle",
       [](engine::Engine& e) {
         const engine::Vec2 middle{static_cast<float>(e.screen().width) / 2,
                                   static_cast<float>(e.screen().height) / 2};
         testsupport::Press(e, middle, 1, 1);
       }},
      {"Space", key(engine::Key::Space)},
      {"Enter", key(engine::Key::Return)},
      {"nothing", [](engine::Engine&) {}},
  };
  for (const bool vsAI : {true, false}) {
    const UIScreen panel = vsAI ? UIScreen::CharacterSelect : UIScreen::TapHere;
    for (const Tap& t : taps) {
      SCOPED_TRACE(std::string(t.name) + (vsAI ? ", against the computer" : ", two players"));
      LoadMatch(vsAI);
      const double loaded = engine().time().time;
      RunSeconds(0.8f);
      ASSERT_EQ(VisiblePanels(), 0);
      t.tap(engine());
      RunFrames(1);
      const bool tapped = std::string(t.name) != "nothing";
      EXPECT_EQ(Shown(panel), tapped);
      ASSERT_TRUE(RunUntil([&] { return Shown(panel); }, 3));
      const double shownAfter = engine().time().time - loaded;
      if (tapped)
        EXPECT_LT(shownAfter, 1.0);
      else
        EXPECT_GE(shownAfter, 3.0 - 1e-6);
      // The tap chose nothing there: still waiting, no side taken, nobody released.
      RunFrames(10);
      EXPECT_TRUE(Shown(panel));
      EXPECT_FALSE(match->AIActive);
      if (!vsAI) {
        for (const char* path : {"TapHere/FingerTap", "TapHere/ToeTap"}) {
          engine::GameObject* button = gametest::UiObject(engine(), "Canvas", path);
          ASSERT_NE(button, nullptr) << path;
          EXPECT_TRUE(button->GetComponent<engine::Button>()->interactable) << path;
        }
      }
    }
  }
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
