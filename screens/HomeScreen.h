#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Joystick;
class Slider;
class Text;
class Toggle;
}  // namespace engine
class ArenaSelectionScreen;

// The home panel: a tuning panel whose controls write the shooting and control settings straight
// into the in-memory GameConstants asset (never saved), the play button, and the way into the
// arena selection. Each handler reads its own control; the scene binds them by name.
class HomeScreen : public engine::Component {
 public:
  engine::Ref<ArenaSelectionScreen> arenaSelectionScreen;
  engine::Ref<engine::Slider> bulletShootIntervalSlider;
  engine::Ref<engine::Text> bulletShootIntervalValueLabel;
  engine::Ref<engine::Slider> bulletShootSpeedSlider;
  engine::Ref<engine::Text> bulletShootSpeedValueLabel;
  engine::Ref<engine::Slider> bulletDamageSlider;
  engine::Ref<engine::Text> bulletDamageValueLabel;
  engine::Ref<engine::Slider> bulletLifetimeSlider;
  engine::Ref<engine::Text> bulletLifetimeValueLabel;
  engine::Ref<engine::Toggle> isShootingContinuousToggle;
  engine::Ref<engine::Slider> bulletRoundsSlider;
  engine::Ref<engine::Text> bulletRoundsLabel;
  engine::Ref<engine::Slider> bulletReplenishmentTimeSlider;
  engine::Ref<engine::Text> bulletReplenishmentTimeLabel;
  engine::Ref<engine::Toggle> swipeToShootToggle;
  engine::Ref<engine::Slider> joystickRangeSlider;
  engine::Ref<engine::Text> joyStickRangeLabel;
  // The finger's on-screen stick; its range is in screen pixels.
  engine::Ref<engine::Joystick> joystick;

  void OnShootIntervalChanged();
  void OnBulletSpeedChanged();
  void OnBulletDamageChanged();
  void OnBulletLifetimeChanged();
  void OnBulletReplenishmentTimeChanged();
  void OnBulletRoundsChanged();
  void OnJoystickRangeChanged();
  void OnContinuousShootingChanged();
  void OnSwipeToShootChanged();
  void ShowArenaSelectionScreen(bool show);
  void OnPlayButtonPressed();
  void Reset();

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void OnEnable() override;
};
