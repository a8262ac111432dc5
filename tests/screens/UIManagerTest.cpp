/*
 * Checks how UIManager switches panels and the score board. ShowScreen uses the screen's numeric
 * value as an index into gameScreens, leaves that panel active and hides the rest, while the score
 * board follows UIScreen::game alone. Tests build a scene, call Reset or ShowScreen, and compare
 * Visible() with the pattern from Only(). The changes apply within the call, so no frames are run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "screens/UIManager.h"
#include "screens/UIScreen.h"
#include "tests/game/GameFixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Scene;

// Counts its object's activations, as a screen's own set-up work would run.
class ActivationCounter final : public engine::Component {
 public:
  // Goes up when the object turns active, the first time being as the scene wakes, so a panel
  // shown from the start already stands at 1.
  int enables = 0;

 protected:
  void OnEnable() override { ++enables; }
};

class UIManagerTest : public gametest::GameFixture {
 protected:
  // A canvas with `panels` panels and the score board, all shown as a scene might start.
  void Build(int panels) {
    BuildScene([&](Engine& e, Scene&) {
      GameObject& canvas = e.CreateObject("Canvas");
      ui = &canvas.AddComponent<UIManager>();
      for (int i = 0; i < panels; ++i) {
        GameObject& panel = e.CreateObject("Panel" + std::to_string(i), canvas.transform());
        // Filled in step with gameScreens, so counters[i] belongs to the panel at index i.
        counters.push_back(&panel.AddComponent<ActivationCounter>());
        ui->gameScreens.emplace_back(&panel);
      }
      scoreBoard = &e.CreateObject("ScoreBoard", canvas.transform());
      ui->ScoreBoard = scoreBoard;
    });
  }

  std::vector<bool> Visible() const {
    std::vector<bool> out;
    for (const auto& panel : ui->gameScreens) out.push_back(panel->activeSelf());
    return out;
  }
  // The expected pattern: Only(1, 5) is true at index 1 alone. An index outside the range, such as
  // -1 or 7, gives all false, which stands for "no panel visible".
  static std::vector<bool> Only(int shown, int panels) {
    std::vector<bool> out(static_cast<size_t>(panels), false);
    if (shown >= 0 && shown < panels) out[static_cast<size_t>(shown)] = true;
    return out;
  }

  UIManager* ui = nullptr;
  GameObject* scoreBoard = nullptr;
  std::vector<ActivationCounter*> counters;
};

TEST_F(UIManagerTest, IsTheScenesOneInstance) {
  Build(5);
  EXPECT_EQ(UIManager::Instance(), ui);
}

TEST_F(UIManagerTest, ResetThenAnyScreenLeavesExactlyThatPanelVisible) {
  Build(5);
  for (UIScreen screen : {UIScreen::home, UIScreen::game, UIScreen::gameOver,
                          UIScreen::CharacterSelect, UIScreen::TapHere}) {
    const int value = static_cast<int>(screen);
    ui->Reset();
    EXPECT_EQ(Visible(), Only(-1, 5));
    EXPECT_FALSE(scoreBoard->activeSelf());
    ui->ShowScreen(screen);
    EXPECT_EQ(Visible(), Only(value, 5)) << value;
    EXPECT_EQ(scoreBoard->activeSelf(), screen == UIScreen::game) << value;
  }
}

TEST_F(UIManagerTest, TheScoreBoardGoesWithTheGameScreenOnly) {
  Build(5);
  // There is no Reset first, so ShowScreen itself has to hide the four other panels that were
  // shown at the start.
  ui->ShowScreen(UIScreen::game);
  EXPECT_EQ(Visible(), Only(1, 5));
  EXPECT_TRUE(scoreBoard->activeSelf());
  ui->ShowScreen(UIScreen::gameOver);
  EXPECT_EQ(Visible(), Only(2, 5));
  EXPECT_FALSE(scoreBoard->activeSelf());
}

TEST_F(UIManagerTest, APanelShownAgainIsNotActivatedAgain) {
  Build(5);
  ui->Reset();
  ui->ShowScreen(UIScreen::game);
  ui->ShowScreen(UIScreen::game);
  EXPECT_EQ(counters[1]->enables, 2);  // once as the scene woke, once when shown after Reset
  // Showing another screen hides panel 1, so coming back to it is a real activation and the count
  // goes from 2 to 3.
  ui->ShowScreen(UIScreen::TapHere);
  ui->ShowScreen(UIScreen::game);
  EXPECT_EQ(counters[1]->enables, 3);
}

TEST_F(UIManagerTest, AScreenWithoutAPanelHidesEveryPanel) {
  Build(3);  // fewer panels than screens
  struct Case {
    UIScreen screen;
    bool scoreBoard;
  };
  // The values 7 and -1 lie beyond either end of the three panels. The game screen is the
  // contrasting case: its value 1 does have a panel, and the score board comes with it.
  for (Case c : {Case{UIScreen::CharacterSelect, false}, Case{UIScreen::TapHere, false},
                 Case{static_cast<UIScreen>(7), false}, Case{static_cast<UIScreen>(-1), false},
                 Case{UIScreen::game, true}}) {
    // Home is shown first so that a panel is visible and each case has something to hide.
    ui->ShowScreen(UIScreen::home);
    ui->ShowScreen(c.screen);
    const int value = static_cast<int>(c.screen);
    EXPECT_EQ(Visible(), Only(value, 3)) << value;
    EXPECT_EQ(scoreBoard->activeSelf(), c.scoreBoard) << value;
  }
  // A screen without a panel is an accepted input, so it must leave no warning, error or exception
  // in the log.
  EXPECT_EQ(log().Count(engine::LogLevel::Warning) + log().Count(engine::LogLevel::Error) +
                log().Count(engine::LogLevel::Exception),
            0);
}

}  // namespace
