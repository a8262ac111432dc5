/*
 * Checks the link between the home panel's controls and the settings in both directions: showing
 * the panel copies the settings into the controls, and changing a control writes its setting and
 * refreshes its label. SetUp loads a match and shows the panel, so the controls are already filled
 * when a test begins. The joystick range is kept on the joystick itself, not in GameConstants. No
 * frames run between setting a control and reading the result, because the handlers run within the
 * setter.
 */
#include <gtest/gtest.h>

#include "engine/input/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "screens/ArenaSelectionScreen.h"
#include "screens/HomeScreen.h"
#include "tests/match/MatchFixture.h"

namespace {

// The home panel of the real game scene: its controls write into GameConstants.
class HomeScreenTest : public gametest::MatchFixture {
 protected:
  void SetUp() override {
    // The match has to load first, since the panel is taken from the loaded scene's screen list.
    LoadMatch(true);
    ui->ShowScreen(UIScreen::home);
    home = ui->gameScreens[0]->GetComponent<HomeScreen>();
    ASSERT_NE(home, nullptr);
  }
  HomeScreen* home = nullptr;
};

TEST_F(HomeScreenTest, ShowingThePanelFillsEveryControlFromTheSettings) {
  auto constants = GameConstants::Instance();
  EXPECT_FLOAT_EQ(home->bulletShootIntervalSlider->value(), constants->bulletShootInterval);
  EXPECT_FLOAT_EQ(home->bulletShootSpeedSlider->value(), constants->bulletShootSpeed);
  EXPECT_FLOAT_EQ(home->bulletDamageSlider->value(), constants->bulletDamage);
  EXPECT_FLOAT_EQ(home->bulletLifetimeSlider->value(), constants->bulletLifeTime);
  // The setting is a whole number while sliders hold floats, hence the cast.
  EXPECT_FLOAT_EQ(home->bulletRoundsSlider->value(), static_cast<float>(constants->bulletRounds));
  EXPECT_FLOAT_EQ(home->bulletReplenishmentTimeSlider->value(),
                  constants->bulletRoundReplenishTime);
  EXPECT_EQ(home->isShootingContinuousToggle->isOn(), constants->isShootingContinuous);
  EXPECT_EQ(home->swipeToShootToggle->isOn(), constants->useSwipeForShooting);
  EXPECT_FLOAT_EQ(home->joystickRangeSlider->value(),
                  static_cast<float>(home->joystick->movementRange));
  // Labels come through the handlers: rounded and in the short float form.
  EXPECT_EQ(home->bulletDamageValueLabel->text, "0.25");
  // A whole value is shown without a decimal point or trailing zero.
  EXPECT_EQ(home->bulletShootSpeedValueLabel->text, "19");
  EXPECT_FALSE(home->arenaSelectionScreen->gameObject().activeSelf());
}

// One slider move: the name picks the control, followed by the value set, the text expected and
// the number expected in the settings.
struct Rounding {
  const char* name;
  float slider;
  const char* label;
  float stored;
};

TEST_F(HomeScreenTest, SlidersRoundHalvesToEvenAndShowTheStoredValue) {
  auto constants = GameConstants::Instance();
  // Damage keeps two decimals and the others one. An interval of 0.25 is 2.5 tenths and goes to
  // the even 2, giving 0.2, while 0.35 is 3.5 tenths and goes to 4. Damage 0.125 is 12.5
  // hundredths and becomes 0.12. Rounding halves up would give 0.3 and 0.13 instead.
  const Rounding cases[] = {
      {"interval", 0.25f, "0.2", 0.2f},  {"interval", 0.35f, "0.4", 0.4f},
      {"damage", 0.125f, "0.12", 0.12f}, {"damage", 0.5f, "0.5", 0.5f},
      {"speed", 12.04f, "12", 12.0f},    {"lifetime", 2.25f, "2.2", 2.2f},
      {"refill", 1.55f, "1.6", 1.6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.slider));
    const std::string name = c.name;
    // The three chains must agree on their names. The last branch takes whatever is left, which
    // here is "refill", so a new case name needs a branch in each chain.
    engine::Slider& slider = name == "interval"   ? *home->bulletShootIntervalSlider
                             : name == "damage"   ? *home->bulletDamageSlider
                             : name == "speed"    ? *home->bulletShootSpeedSlider
                             : name == "lifetime" ? *home->bulletLifetimeSlider
                                                  : *home->bulletReplenishmentTimeSlider;
    engine::Text& label = name == "interval"   ? *home->bulletShootIntervalValueLabel
                          : name == "damage"   ? *home->bulletDamageValueLabel
                          : name == "speed"    ? *home->bulletShootSpeedValueLabel
                          : name == "lifetime" ? *home->bulletLifetimeValueLabel
                                               : *home->bulletReplenishmentTimeLabel;
    // Bound as a reference, so that reading it after SetValue sees what the handler wrote.
    float& stored = name == "interval"   ? constants->bulletShootInterval
                    : name == "damage"   ? constants->bulletDamage
                    : name == "speed"    ? constants->bulletShootSpeed
                    : name == "lifetime" ? constants->bulletLifeTime
                                         : constants->bulletRoundReplenishTime;
    slider.SetValue(c.slider);  // from code: the change notice still runs the handler
    EXPECT_EQ(label.text, c.label);
    EXPECT_FLOAT_EQ(stored, c.stored);
  }
}

TEST_F(HomeScreenTest, WholeNumberSettingsTruncateButShowTheSliderValue) {
  // The scene's sliders step in whole numbers; the handlers also take a fractional slider.
  home->bulletRoundsSlider->SetWholeNumbers(false);
  // Whole-number stepping is switched off above so that the slider can hold 4.9. The label keeps
  // the fraction, while the stored count drops it to 4 rather than rounding to 5.
  home->bulletRoundsSlider->SetValue(4.9f);
  EXPECT_EQ(home->bulletRoundsLabel->text, "4.9");
  EXPECT_EQ(GameConstants::Instance()->bulletRounds, 4);

  home->joystickRangeSlider->SetWholeNumbers(false);
  home->joystickRangeSlider->SetValue(150.5f);
  EXPECT_EQ(home->joyStickRangeLabel->text, "150.5");
  // The range is cut the same way, from 150.5 to 150, but is read from the joystick.
  EXPECT_EQ(home->joystick->movementRange, 150);
}

TEST_F(HomeScreenTest, SwitchesWriteTheirStateAndTheArenaPanelFollowsItsButtons) {
  home->isShootingContinuousToggle->SetIsOn(true);
  home->swipeToShootToggle->SetIsOn(false);
  EXPECT_TRUE(GameConstants::Instance()->isShootingContinuous);
  EXPECT_FALSE(GameConstants::Instance()->useSwipeForShooting);

  home->ShowArenaSelectionScreen(true);
  // This needs the parents to be active too, so it proves the panel is really visible.
  EXPECT_TRUE(home->arenaSelectionScreen->gameObject().activeInHierarchy());
  // Showing the home panel again hides the arena selection.
  ui->ShowScreen(UIScreen::CharacterSelect);
  // Passing through another panel first makes this a new showing of home, which is what hides the
  // arena panel.
  ui->ShowScreen(UIScreen::home);
  // Checks the object's own flag, so being hidden merely through a parent would not pass.
  EXPECT_FALSE(home->arenaSelectionScreen->gameObject().activeSelf());
}

}  // namespace
