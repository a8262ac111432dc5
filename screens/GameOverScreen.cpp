/*
 * OnEnable reads the scores from the match controller once per showing, so a score that changes
 * while the panel is up is not picked up. It and OnDisable form a pair around hiddenCamera_: one
 * stores the camera it switched off, the other switches that same camera on again. The buttons do
 * nothing but load a scene, and the scene reaches them by the names registered in Operations.
 */
#include "screens/GameOverScreen.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "match/GameMode.h"
#include "match/GamePlayController.h"
#include "screens/PreloadVideo.h"

void GameOverScreen::OnEnable() {
  // Asked on every showing; when none is ready the flow simply goes on.
  if (auto* services = engine().GetSystem<engine::PlatformServices>()) {
    auto& adverts = services->adverts();
    if (adverts.IsInterstitialReady(engine::Adverts::kGameOverPlacement))
      adverts.ShowInterstitial(engine::Adverts::kGameOverPlacement);
  }
  auto match = GamePlayController::Instance();
  const int finger = match->FingerPlayerScore();
  const int foot = match->FootPlayerScore();
  fingerScoreLabel->text = std::to_string(finger);
  footScoreLabel->text = std::to_string(foot);
  // A strict win on either side picks that side's video and equality falls through to Draw. With
  // finger 3 and foot 5 the first test fails, the second passes and ToeWin plays.
  PreloadVideo& result = finger > foot ? *FingerWin : foot > finger ? *ToeWin : *Draw;
  result.PlayVideo();
  if (playerResultLabel) {
    // Without a GameMode the match counts as a two-player one and the label is hidden.
    const bool vsComputer = GameMode::Instance() && GameMode::Instance()->vsAI;
    playerResultLabel->gameObject().SetActive(vsComputer);
    if (vsComputer) playerResultLabel->text = PlayerResult(match->FingerSelected, finger, foot);
  }
  if (auto* sound = GetComponent<engine::AudioSource>()) sound->Play();
  // The panel is opaque: the world under it is not drawn, so the renderer lets its pictures'
  // copies go after a few seconds (the panel is left by loading a scene, which draws it again).
  if (engine::Camera* world = engine::Camera::main(engine())) {
    world->SetEnabled(false);
    hiddenCamera_ = world;
  }
}

void GameOverScreen::OnDisable() {
  // Empty when OnEnable found no main camera; there is then nothing to switch back on.
  if (engine::Camera* world = hiddenCamera_.Get()) world->SetEnabled(true);
  // Cleared so that a later showing without a main camera cannot switch on one left over from this
  // showing.
  hiddenCamera_ = nullptr;
}

const char* GameOverScreen::PlayerResult(bool humanIsFinger, int fingerScore, int footScore) {
  if (fingerScore == footScore) return "DRAW";
  // Ties are gone by now, so "finger did not win" means that the foot won. Scores 2 and 5 make the
  // left side false, which equals humanIsFinger for a human playing the foot: "YOU WIN!".
  return (fingerScore > footScore) == humanIsFinger ? "YOU WIN!" : "YOU LOSE";
}

void GameOverScreen::OnRestartPressed() {
  engine().LoadScene(GameMode::kGameScene);
}

void GameOverScreen::OnHomePressed() {
  engine().LoadScene(GameMode::kMainMenuScene);
}

void GameOverScreen::Fields(engine::FieldVisitor& v) {
  v("fingerScoreLabel", fingerScoreLabel);
  v("footScoreLabel", footScoreLabel);
  v("ToeWin", ToeWin);
  v("FingerWin", FingerWin);
  v("Draw", Draw);
  v("playerResultLabel", playerResultLabel);
}

void GameOverScreen::Operations(engine::OperationTable& ops) {
  ops.Add("OnRestartPressed", &GameOverScreen::OnRestartPressed);
  ops.Add("OnHomePressed", &GameOverScreen::OnHomePressed);
  ops.Add("restartAd", &GameOverScreen::restartAd);
  ops.Add("homeAd", &GameOverScreen::homeAd);
  ops.Add("VideoReset", &GameOverScreen::VideoReset);
}
