#include "scenes/SideChoice.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "match/FingerPlayerAI.h"
#include "match/FingerPlayerController.h"
#include "match/FingerPlayerInputController.h"
#include "match/FootPlayerAI.h"
#include "match/FootPlayerController.h"
#include "match/FootPlayerInputController.h"
#include "match/GamePlayController.h"
#include "screens/UIManager.h"
#include "screens/UIScreen.h"

void SideChoice::Choose(bool humanIsFinger) {
  auto match = GamePlayController::Instance();
  match->FingerSelect(humanIsFinger);
  finger->GetComponent<FingerPlayerAI>()->SetEnabled(!humanIsFinger);
  foot->GetComponent<FootPlayerAI>()->SetEnabled(humanIsFinger);
  // The finger's input is switched by the match itself (AllowMovement); the foot's is ours.
  foot->GetComponent<FootPlayerInputController>()->SetEnabled(!humanIsFinger);
  match->StartPlaying();
}

void SideChoice::Tap() {
  GamePlayController::Instance()->CheckReady();
}

void SideChoice::Update() {
  const auto* input = engine().GetSystem<engine::Input>();
  auto ui = UIManager::Instance();
  if (!input || !ui) return;
  const auto shown = [&](UIScreen screen) {
    const auto index = static_cast<size_t>(screen);
    return index < ui->gameScreens.size() && ui->gameScreens[index] &&
           ui->gameScreens[index]->activeSelf();
  };
  if (shown(UIScreen::CharacterSelect)) {
    if (input->GetKeyDown(engine::Key::F)) ChooseFinger();
    if (input->GetKeyDown(engine::Key::T)) ChooseToe();
  } else if (shown(UIScreen::TapHere)) {
    if (input->GetKeyDown(engine::Key::Space)) Tap();
  }
}

void SideChoice::Fields(engine::FieldVisitor& v) {
  v("finger", finger);
  v("foot", foot);
}

void SideChoice::Operations(engine::OperationTable& ops) {
  ops.Add("ChooseFinger", &SideChoice::ChooseFinger);
  ops.Add("ChooseToe", &SideChoice::ChooseToe);
  ops.Add("Tap", &SideChoice::Tap);
}
