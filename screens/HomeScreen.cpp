/*
 * Keeps the tuning controls and the live settings in step in both directions. Activation loads
 * each control from GameConstants or the joystick; a change notice then runs a handler that reads
 * the control, updates its label if it has one, and writes the value back to where it came from.
 * Merely showing the panel can therefore round a stored setting. Activation ends with the arena
 * selection hidden.
 */
#include "screens/HomeScreen.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Joystick.h"
#include "engine/math/FloatText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "match/GameConstants.h"
#include "match/GamePlayController.h"
#include "screens/ArenaSelectionScreen.h"

namespace {

// round(value × scale) / scale in 32-bit float, halves to even (the default rounding mode).
float RoundTo(float value, float scale) {
  // A scale of 10 keeps one decimal: 1.26 becomes 12.6, then 13, then 1.3. On a tie, 0.25 becomes
  // 2.5, then the even 2, then 0.2.
  return std::nearbyintf(value * scale) / scale;
}

// The slider's value rounded to 1/scale, shown on the label and returned.
float Rounded(engine::Slider& slider, engine::Text& label, float scale) {
  // The slider keeps its unrounded value; the label and the returned setting get the rounded one.
  const float v = RoundTo(slider.value(), scale);
  label.text = engine::FloatToText(v);
  return v;
}

}  // namespace

void HomeScreen::OnEnable() {
  // Each handler writes back only the setting of its own control, so a notice raised by one of
  // these lines does not alter a value that a later line reads.
  auto constants = GameConstants::Instance();
  // Setting a value raises the change notice, whose handler rounds it and fills the label.
  bulletShootIntervalSlider->SetValue(constants->bulletShootInterval);
  bulletShootSpeedSlider->SetValue(constants->bulletShootSpeed);
  bulletDamageSlider->SetValue(constants->bulletDamage);
  bulletLifetimeSlider->SetValue(constants->bulletLifeTime);
  isShootingContinuousToggle->SetIsOn(constants->isShootingContinuous);
  bulletRoundsSlider->SetValue(static_cast<float>(constants->bulletRounds));
  bulletReplenishmentTimeSlider->SetValue(constants->bulletRoundReplenishTime);
  swipeToShootToggle->SetIsOn(constants->useSwipeForShooting);
  // The range lives on the joystick rather than in GameConstants, so the joystick reference must
  // be set before this panel is enabled.
  joystickRangeSlider->SetValue(static_cast<float>(joystick->movementRange));
  // Runs on each activation, so the panel opens on its own controls even if the arena selection
  // was left showing.
  Reset();
}

// A scale of 10 stores the interval in steps of 0.1: a slider at 0.34 shows and stores 0.3.
void HomeScreen::OnShootIntervalChanged() {
  GameConstants::Instance()->bulletShootInterval =
      Rounded(*bulletShootIntervalSlider, *bulletShootIntervalValueLabel, 10);
}

void HomeScreen::OnBulletSpeedChanged() {
  GameConstants::Instance()->bulletShootSpeed =
      Rounded(*bulletShootSpeedSlider, *bulletShootSpeedValueLabel, 10);
}

// Damage keeps two decimals where the other rounded settings keep one: 0.256 is stored as 0.26,
// while tenths would make it 0.3.
void HomeScreen::OnBulletDamageChanged() {
  GameConstants::Instance()->bulletDamage =
      Rounded(*bulletDamageSlider, *bulletDamageValueLabel, 100);
}

void HomeScreen::OnBulletLifetimeChanged() {
  GameConstants::Instance()->bulletLifeTime =
      Rounded(*bulletLifetimeSlider, *bulletLifetimeValueLabel, 10);
}

void HomeScreen::OnBulletReplenishmentTimeChanged() {
  GameConstants::Instance()->bulletRoundReplenishTime =
      Rounded(*bulletReplenishmentTimeSlider, *bulletReplenishmentTimeLabel, 10);
}

void HomeScreen::OnBulletRoundsChanged() {
  const float v = bulletRoundsSlider->value();
  bulletRoundsLabel->text = engine::FloatToText(v);
  // The cast drops any fraction, so the label and the stored count agree as long as the slider
  // yields whole numbers.
  GameConstants::Instance()->bulletRounds = static_cast<int32_t>(v);
}

void HomeScreen::OnJoystickRangeChanged() {
  const float v = joystickRangeSlider->value();
  joyStickRangeLabel->text = engine::FloatToText(v);
  // Written straight to the joystick as a whole number, again by dropping any fraction.
  joystick->movementRange = static_cast<int>(v);
}

void HomeScreen::OnContinuousShootingChanged() {
  GameConstants::Instance()->isShootingContinuous = isShootingContinuousToggle->isOn();
}

void HomeScreen::OnSwipeToShootChanged() {
  GameConstants::Instance()->useSwipeForShooting = swipeToShootToggle->isOn();
}

// Showing the panel does more than reveal it: activation runs ArenaSelectionScreen's OnEnable,
// which refills the carousel and can start the game when there is just one arena.
void HomeScreen::ShowArenaSelectionScreen(bool show) {
  arenaSelectionScreen->gameObject().SetActive(show);
}

// Starts play through the existing match controller and loads no scene here, unlike the arena
// path, which goes through GameMode.
void HomeScreen::OnPlayButtonPressed() {
  GamePlayController::Instance()->StartPlaying();
}

void HomeScreen::Reset() {
  ShowArenaSelectionScreen(false);
}

void HomeScreen::Fields(engine::FieldVisitor& v) {
  v("arenaSelectionScreen", arenaSelectionScreen);
  v("bulletShootIntervalSlider", bulletShootIntervalSlider);
  v("bulletShootIntervalValueLabel", bulletShootIntervalValueLabel);
  v("bulletShootSpeedSlider", bulletShootSpeedSlider);
  v("bulletShootSpeedValueLabel", bulletShootSpeedValueLabel);
  v("bulletDamageSlider", bulletDamageSlider);
  v("bulletDamageValueLabel", bulletDamageValueLabel);
  v("bulletLifetimeSlider", bulletLifetimeSlider);
  v("bulletLifetimeValueLabel", bulletLifetimeValueLabel);
  v("isShootingContinuousToggle", isShootingContinuousToggle);
  v("bulletRoundsSlider", bulletRoundsSlider);
  v("bulletRoundsLabel", bulletRoundsLabel);
  v("bulletReplenishmentTimeSlider", bulletReplenishmentTimeSlider);
  v("bulletReplenishmentTimeLabel", bulletReplenishmentTimeLabel);
  v("swipeToShootToggle", swipeToShootToggle);
  v("joystickRangeSlider", joystickRangeSlider);
  v("joyStickRangeLabel", joyStickRangeLabel);
  v("joystick", joystick);
}

// The scene binds its controls to these strings, so a changed string breaks a control even though
// the code still compiles.
void HomeScreen::Operations(engine::OperationTable& ops) {
  ops.Add("OnShootIntervalChanged", &HomeScreen::OnShootIntervalChanged);
  ops.Add("OnBulletSpeedChanged", &HomeScreen::OnBulletSpeedChanged);
  ops.Add("OnBulletDamageChanged", &HomeScreen::OnBulletDamageChanged);
  ops.Add("OnBulletLifetimeChanged", &HomeScreen::OnBulletLifetimeChanged);
  ops.Add("OnBulletReplenishmentTimeChanged", &HomeScreen::OnBulletReplenishmentTimeChanged);
  ops.Add("OnBulletRoundsChanged", &HomeScreen::OnBulletRoundsChanged);
  ops.Add("OnJoystickRangeChanged", &HomeScreen::OnJoystickRangeChanged);
  ops.Add("OnContinuousShootingChanged", &HomeScreen::OnContinuousShootingChanged);
  ops.Add("OnSwipeToShootChanged", &HomeScreen::OnSwipeToShootChanged);
  ops.Add("ShowArenaSelectionScreen", &HomeScreen::ShowArenaSelectionScreen);
  ops.Add("OnPlayButtonPressed", &HomeScreen::OnPlayButtonPressed);
  ops.Add("Reset", &HomeScreen::Reset);
}
