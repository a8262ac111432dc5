/*
 * Names the part of the game on screen by looking at the active scene first and, within the game
 * scene, at which UI screens are active. The first active screen in a fixed order wins, so "over"
 * is answered even while the game screen is active too.
 */
#include "app/Page.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "match/GameMode.h"
#include "screens/UIManager.h"
#include "screens/UIScreen.h"

std::string Page::ShownScreen(engine::Engine& engine) {
  const engine::Scene* scene = engine.activeScene();
  if (!scene) return {};
  if (scene->buildIndex() == GameMode::kMainMenuScene) return "menu";
  if (scene->buildIndex() != GameMode::kGameScene) return {};
  auto ui = UIManager::Instance();
  if (!ui) return {};
  const auto shown = [&ui](UIScreen screen) {
    const auto index = static_cast<size_t>(screen);
    // A screen beyond the list or with an empty slot counts as not shown.
    return index < ui->gameScreens.size() && ui->gameScreens[index] &&
           ui->gameScreens[index]->activeInHierarchy();
  };
  if (shown(UIScreen::gameOver)) return "over";
  if (shown(UIScreen::CharacterSelect)) return "select";
  if (shown(UIScreen::TapHere)) return "waiting";
  if (shown(UIScreen::game)) return "game";
  if (shown(UIScreen::home)) return "menu";
  return "starting";
}
