#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The match's heads-up display on the game panel: time left, both scores, the finger's health and
// the foot's ammunition, fed by the match controller and the fighters; restart and home buttons.
class GameScreen : public engine::Component {
 public:
  engine::Ref<engine::Text> gameTimerLabel;
  engine::Ref<engine::Text> fingerScoreLabel;
  engine::Ref<engine::Text> footScoreLabel;
  // Filled pictures: fillAmount is the fraction 0..1.
  engine::Ref<engine::Image> footPlayerAmmoBar;
  engine::Ref<engine::Image> fingerPlayerHealthBar;

  void UpdateGameTimer(int gameTime);
  void UpdateFingerScore(int score);
  void UpdateFootScore(int score);
  void UpdateFingerPlayerHealth(float amount);
  void UpdateFootPlayerAmmo(float amount);
  void OnRestartPressed();
  void OnHomePressed();

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  bool subscribed_ = false;
};
