/*
 * Handles Escape from the innermost view outwards, one step a press: each branch returns, and only
 * a press that no branch takes reaches the scene load at the end.
 */
#include "scenes/GameKeys.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "match/GameMode.h"
#include "match/GamePlayController.h"
#include "scenes/NoticeBanner.h"
#include "screens/ArenaSelectionScreen.h"
#include "screens/HomeScreen.h"
#include "screens/UIManager.h"
#include "screens/UIScreen.h"

void GameKeys::Update() {
  const auto* input = engine().GetSystem<engine::Input>();
  // A press during a pending scene load is dropped, so the load is not requested twice.
  if (!input || !input->GetKeyDown(engine::Key::Escape) || engine().isSceneLoadPending()) return;
  auto ui = UIManager::Instance();
  const auto homeIndex = static_cast<size_t>(UIScreen::home);
  engine::GameObject* homePanel =
      ui && homeIndex < ui->gameScreens.size() ? ui->gameScreens[homeIndex].Get() : nullptr;
  if (homePanel && homePanel->activeSelf()) {
    auto* home = homePanel->GetComponent<HomeScreen>();
    // Tested before leaving the home panel, which stays active under the open selection.
    if (home && home->arenaSelectionScreen &&
        home->arenaSelectionScreen->gameObject().activeSelf()) {
      home->ShowArenaSelectionScreen(false);
      return;
    }
    // The tuning panel opens only from a waiting panel; its BACK returns there.
    GamePlayController::Instance()->GoHome();
    return;
  }
  const auto gameIndex = static_cast<size_t>(UIScreen::game);
  const bool playing = ui && gameIndex < ui->gameScreens.size() && ui->gameScreens[gameIndex] &&
                       ui->gameScreens[gameIndex]->activeSelf();
  const double now = engine().time().unscaledTime;
  // With the first press at 10.0 s, one at 11.5 leaves; one at 12.5 is too late, so it asks again
  // and starts a new two seconds.
  if (playing && (askedAt_ < 0 || now - askedAt_ > kConfirmSeconds)) {
    // A match in play is not thrown away by one stray key.
    askedAt_ = now;
    NoticeBanner::Show(engine(), kConfirmText, kConfirmSeconds);
    return;
  }
  askedAt_ = -1;
  engine().LoadScene(GameMode::kMainMenuScene);
}
