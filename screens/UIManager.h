#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "match/Singleton.h"
#include "screens/UIScreen.h"

class CountDownEnd;

// Shows one panel of the game scene at a time, with the score board beside the game screen
// only, and hands out the scene's countdown. It never creates or destroys panels.
class UIManager : public Singleton<UIManager> {
 public:
  // In UIScreen order: index = value.
  std::vector<engine::Ref<engine::GameObject>> gameScreens;
  engine::Ref<CountDownEnd> countdownTimer;
  engine::Ref<engine::GameObject> ScoreBoard;

  // Panel `screen` shown, every other one hidden; a value without a panel hides them all.
  void ShowScreen(UIScreen screen);
  // Every panel and the score board hidden.
  void Reset();

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 private:
  void ShowScreenIndex(int screen) { ShowScreen(static_cast<UIScreen>(screen)); }
};
