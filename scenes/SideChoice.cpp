/*
 * Decides who plays each fighter, human or AI, and passes the players' choices and ready taps on
 * to the match. Start sets the sides for the game mode; against the AI, Choose later sets them
 * again and starts play. Update reads the keys for whichever screen is showing and renews the tap
 * buttons each time the tap screen appears. A button's interactable flag doubles as the record
 * that its side has not tapped yet.
 */
#include "scenes/SideChoice.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "match/FingerPlayerAI.h"
#include "match/FingerPlayerController.h"
#include "match/FingerPlayerInputController.h"
#include "match/FootPlayerAI.h"
#include "match/FootPlayerController.h"
#include "match/FootPlayerInputController.h"
#include "match/GameMode.h"
#include "match/GamePlayController.h"
#include "scenes/GameLook.h"
#include "screens/UIManager.h"
#include "screens/UIScreen.h"

namespace {

constexpr const char* kTapCaption = "TAP WHEN READY";
constexpr const char* kReadyCaption = "READY!";

}  // namespace

void SideChoice::Start() {
  if (GameMode::Instance()->vsAI) {
    // Until a side is taken the human has the finger: the match switches the finger's input on
    // only when it knows the human plays it.
    GamePlayController::Instance()->FingerSelect(true);
    SetSides(true, false);
  } else {
    SetSides(true, true);
  }
}

// Needs both fighters linked and carrying their AI, and the foot its input component as well.
void SideChoice::SetSides(bool fingerHuman, bool footHuman) {
  finger->GetComponent<FingerPlayerAI>()->SetEnabled(!fingerHuman);
  foot->GetComponent<FootPlayerAI>()->SetEnabled(!footHuman);
  // The finger's input is switched by the match itself (AllowMovement); the foot's is ours.
  foot->GetComponent<FootPlayerInputController>()->SetEnabled(footHuman);
}

// The match learns the side and the controls are switched before play starts, so StartPlaying
// finds both settled.
void SideChoice::Choose(bool humanIsFinger) {
  auto match = GamePlayController::Instance();
  match->FingerSelect(humanIsFinger);
  SetSides(humanIsFinger, !humanIsFinger);
  match->StartPlaying();
}

// A linked button counts once per showing: the second tap finds it not interactable and returns
// before CheckReady. With no button linked, each call reaches CheckReady.
void SideChoice::TapWith(engine::Ref<engine::Button>& button) {
  if (button) {
    if (!button->interactable) return;
    button->interactable = false;
    if (engine::Text* caption = GameLook::Caption(*button)) caption->text = kReadyCaption;
  }
  GamePlayController::Instance()->CheckReady();
}

// Takes the finger's side first, then the toe's. Once the linked buttons are used up it does
// nothing; CheckReady is called directly only when neither button exists.
void SideChoice::Tap() {
  if (fingerTap && fingerTap->interactable)
    TapFinger();
  else if (toeTap && toeTap->interactable)
    TapToe();
  else if (!fingerTap && !toeTap)
    GamePlayController::Instance()->CheckReady();
}

void SideChoice::ResetTapButtons() {
  for (auto* button : {fingerTap.Get(), toeTap.Get()}) {
    if (!button) continue;
    button->interactable = true;
    if (engine::Text* caption = GameLook::Caption(*button)) caption->text = kTapCaption;
  }
}

void SideChoice::Update() {
  const auto* input = engine().GetSystem<engine::Input>();
  auto ui = UIManager::Instance();
  if (!input || !ui) return;
  const auto shown = [&](UIScreen screen) {
    const auto index = static_cast<size_t>(screen);
    // A screen with no entry in the list, or an empty one, counts as not shown.
    return index < ui->gameScreens.size() && ui->gameScreens[index] &&
           ui->gameScreens[index]->activeSelf();
  };
  const bool tapShown = shown(UIScreen::TapHere);
  // Only the change from hidden to shown resets the buttons; doing it every frame would undo each
  // tap. It comes before the keys are read, so a press in that first frame still counts.
  if (tapShown && !tapShown_) ResetTapButtons();
  tapShown_ = tapShown;
  // F and T mean different things on the two screens. The else keeps one press from both choosing
  // a side and tapping ready in the same frame.
  if (shown(UIScreen::CharacterSelect)) {
    if (input->GetKeyDown(engine::Key::F)) ChooseFinger();
    if (input->GetKeyDown(engine::Key::T)) ChooseToe();
  } else if (tapShown) {
    // Space taps the first side not yet ready; F and T tap their own.
    if (input->GetKeyDown(engine::Key::Space)) Tap();
    if (input->GetKeyDown(engine::Key::F)) TapFinger();
    if (input->GetKeyDown(engine::Key::T)) TapToe();
  }
}

void SideChoice::Fields(engine::FieldVisitor& v) {
  v("finger", finger);
  v("foot", foot);
  v("fingerTap", fingerTap);
  v("toeTap", toeTap);
}

void SideChoice::Operations(engine::OperationTable& ops) {
  ops.Add("ChooseFinger", &SideChoice::ChooseFinger);
  ops.Add("ChooseToe", &SideChoice::ChooseToe);
  ops.Add("TapFinger", &SideChoice::TapFinger);
  ops.Add("TapToe", &SideChoice::TapToe);
  ops.Add("Tap", &SideChoice::Tap);
}
