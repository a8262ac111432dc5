/*
 * Makes Escape step back one level. With the home panel showing, it closes the arena selection if
 * that is open, and otherwise calls the controller's GoHome; without it, the main menu scene is
 * loaded.
 */
#include "scenes/GameKeys.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "match/GameMode.h"
#include "match/GamePlayController.h"
#include "screens/ArenaSelectionScreen.h"
#include "screens/HomeScreen.h"
#include "screens/UIManager.h"
#include "screens/UIScreen.h"

void GameKeys::Update() {
  const auto* input = engine().GetSystem<engine::Input>();
  // Presses during a pending scene load are dropped, so Escape can't request another.
  if (!input || !input->GetKeyDown(engine::Key::Escape) || engine().isSceneLoadPending()) return;
  auto ui = UIManager::Instance();
  const auto homeIndex = static_cast<size_t>(UIScreen::home);
  // A missing manager, a short list or an unset entry all count as no home panel.
  engine::GameObject* homePanel =
      ui && homeIndex < ui->gameScreens.size() ? ui->gameScreens[homeIndex].Get() : nullptr;
  if (homePanel && homePanel->activeSelf()) {
    auto* home = homePanel->GetComponent<HomeScreen>();
    if (home && home->arenaSelectionScreen &&
        home->arenaSelectionScreen->gameObject().activeSelf()) {
      home->ShowArenaSelectionScreen(false);
      return;
    }
    // The tuning panel opens only from a waiting panel; its BACK returns there.
    GamePlayController::Instance()->GoHome();
    return;
  }
  engine().LoadScene(GameMode::kMainMenuScene);
}
