/*
 * Shows the match state by subscription. The first activation hooks the updaters to the events of
 * the match controller and its two fighters, and each event then pushes a new value into one label
 * or bar. The subscriptions outlast deactivation and are dropped in OnDestroy, with subscribed_
 * keeping the two steps paired.
 */
#include "screens/GameScreen.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/FingerPlayerController.h"
#include "match/FootPlayerController.h"
#include "match/GameConstants.h"
#include "match/GameMode.h"
#include "match/GamePlayController.h"

void GameScreen::OnEnable() {
  // Each activation shows the full game time and zero scores until the next event arrives; the
  // bars are left as they were.
  UpdateGameTimer(GameConstants::Instance()->gameTime);
  fingerScoreLabel->text = "0";
  footScoreLabel->text = "0";
  // The handlers stay added while the panel is hidden, so a later activation must not add them
  // again.
  if (subscribed_) return;
  // The match controller and both its fighters must exist by the first activation, since the
  // subscriptions reach through them.
  auto match = GamePlayController::Instance();
  match->onGameTimerUpdated.Add(this, &GameScreen::UpdateGameTimer);
  match->onFootScoreUpdated.Add(this, &GameScreen::UpdateFootScore);
  match->onfingerScoreUpdated.Add(this, &GameScreen::UpdateFingerScore);
  match->fingerPlayerController->onPlayerHealthUpdated.Add(this,
                                                           &GameScreen::UpdateFingerPlayerHealth);
  match->footPlayerController->onPlayerAmmoUpdated.Add(this, &GameScreen::UpdateFootPlayerAmmo);
  subscribed_ = true;
}

void GameScreen::OnDestroy() {
  // A panel that was never enabled has nothing to remove.
  if (!subscribed_) return;
  // The match controller may already be gone when the scene is torn down.
  GamePlayController* match = GamePlayController::Instance();
  if (!match) return;
  match->onGameTimerUpdated.Remove(this, &GameScreen::UpdateGameTimer);
  match->onFootScoreUpdated.Remove(this, &GameScreen::UpdateFootScore);
  match->onfingerScoreUpdated.Remove(this, &GameScreen::UpdateFingerScore);
  // A fighter may be gone before the controller, so each is checked on its own.
  if (auto* finger = match->fingerPlayerController.Get())
    finger->onPlayerHealthUpdated.Remove(this, &GameScreen::UpdateFingerPlayerHealth);
  if (auto* foot = match->footPlayerController.Get())
    foot->onPlayerAmmoUpdated.Remove(this, &GameScreen::UpdateFootPlayerAmmo);
}

void GameScreen::UpdateGameTimer(int gameTime) {
  // Splits whole seconds into minutes and a remainder: 125 gives 2 and 125 - 120 = 5, shown as
  // "2:05". Seconds are padded to two digits, minutes are not, so 59 shows as "0:59".
  const float minutes = std::floor(static_cast<float>(gameTime) / 60.0f);
  const int seconds = gameTime - 60 * static_cast<int>(minutes);
  char text[32];
  std::snprintf(text, sizeof text, "%.0f:%02d", static_cast<double>(minutes), seconds);
  gameTimerLabel->text = text;
}

void GameScreen::UpdateFingerScore(int score) {
  fingerScoreLabel->text = std::to_string(score);
}

void GameScreen::UpdateFootScore(int score) {
  footScoreLabel->text = std::to_string(score);
}

void GameScreen::UpdateFingerPlayerHealth(float amount) {
  fingerPlayerHealthBar->fillAmount = amount;
}

void GameScreen::UpdateFootPlayerAmmo(float amount) {
  footPlayerAmmoBar->fillAmount = amount;
}

void GameScreen::OnRestartPressed() {
  engine().LoadScene(GameMode::kGameScene);
}

void GameScreen::OnHomePressed() {
  engine().LoadScene(GameMode::kMainMenuScene);
}

void GameScreen::Fields(engine::FieldVisitor& v) {
  v("gameTimerLabel", gameTimerLabel);
  v("fingerScoreLabel", fingerScoreLabel);
  v("footScoreLabel", footScoreLabel);
  v("footPlayerAmmoBar", footPlayerAmmoBar);
  v("fingerPlayerHealthBar", fingerPlayerHealthBar);
}

void GameScreen::Operations(engine::OperationTable& ops) {
  ops.Add("UpdateGameTimer", &GameScreen::UpdateGameTimer);
  ops.Add("UpdateFingerScore", &GameScreen::UpdateFingerScore);
  ops.Add("UpdateFootScore", &GameScreen::UpdateFootScore);
  ops.Add("UpdateFingerPlayerHealth", &GameScreen::UpdateFingerPlayerHealth);
  ops.Add("UpdateFootPlayerAmmo", &GameScreen::UpdateFootPlayerAmmo);
  ops.Add("OnRestartPressed", &GameScreen::OnRestartPressed);
  ops.Add("OnHomePressed", &GameScreen::OnHomePressed);
}
