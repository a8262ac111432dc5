#pragma once

#include "engine/core/Engine.h"
#include "match/FingerPlayerController.h"
#include "match/FootPlayerController.h"
#include "match/GameConstants.h"
#include "match/GameMode.h"
#include "match/GamePlayController.h"
#include "match/RenderManager.h"
#include "scenes/BuildList.h"
#include "screens/UIManager.h"
#include "screens/UIScreen.h"
#include "tests/game/GameFixture.h"

namespace gametest {

// The game scene loaded from the menu, as a player would reach it.
class MatchFixture : public GameFixture {
 protected:
  // Loads scene 0, sets the mode, loads scene 1 and lets its first frame run.
  void LoadMatch(bool vsAI) {
    if (engine().buildList().Count() == 0) RegisterScenes(engine());
    engine().LoadSceneNow(GameMode::kMainMenuScene);
    GameMode::Instance()->vsAI = vsAI;
    engine().LoadSceneNow(GameMode::kGameScene);
    match = GamePlayController::Instance();
    finger = match->fingerPlayerController.Get();
    foot = match->footPlayerController.Get();
    ui = UIManager::Instance();
    RunFrames(1);
  }

  bool Shown(UIScreen screen) const {
    return ui->gameScreens[static_cast<size_t>(screen)]->activeSelf();
  }
  int VisiblePanels() const {
    int n = 0;
    for (const auto& panel : ui->gameScreens) n += panel->activeSelf() ? 1 : 0;
    return n;
  }
  // Runs frames until `done` holds or `seconds` pass; true when it held.
  template <class F>
  bool RunUntil(F done, float seconds) {
    const double end = engine().time().time + seconds;
    while (!done() && engine().time().time < end) RunFrames(1);
    return done();
  }

  GamePlayController* match = nullptr;
  FingerPlayerController* finger = nullptr;
  FootPlayerController* foot = nullptr;
  UIManager* ui = nullptr;
};

}  // namespace gametest
