/*
 * Switches panels by comparing each index with the requested screen's number, so a single pass
 * shows one and hides the others.
 */
#include "screens/UIManager.h"

#include <cstddef>

#include "screens/CountDownEnd.h"

void UIManager::ShowScreen(UIScreen screen) {
  const auto shown = static_cast<int>(screen);
  for (size_t i = 0; i < gameScreens.size(); ++i)
    gameScreens[i]->SetActive(static_cast<int>(i) == shown);
  ScoreBoard->SetActive(screen == UIScreen::game);
}

void UIManager::Reset() {
  for (const auto& panel : gameScreens) panel->SetActive(false);
  ScoreBoard->SetActive(false);
}

void UIManager::Fields(engine::FieldVisitor& v) {
  v("gameScreens", gameScreens);
  v("countdownTimer", countdownTimer);
  v("ScoreBoard", ScoreBoard);
}

void UIManager::Operations(engine::OperationTable& ops) {
  // Bound to the int version, which casts: 2 shows gameOver and hides the score board.
  ops.Add("ShowScreen", &UIManager::ShowScreenIndex);
  ops.Add("Reset", &UIManager::Reset);
}
