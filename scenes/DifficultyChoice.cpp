/*
 * Puts a row of three difficulty buttons on a panel and hands the chosen level to both computer
 * players. Build creates the component, links it up and shows the stored level. After that a click
 * reaches Choose by name, which stores the new level, applies it and recolours the buttons.
 */
#include "scenes/DifficultyChoice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "match/FingerPlayerAI.h"
#include "match/FootPlayerAI.h"
#include "scenes/GameLook.h"

namespace {

constexpr engine::Vec2 kButtonSize{250, 100};  // canvas units
constexpr float kButtonSpacing = 280;          // centre to centre
constexpr float kCaptionAbove = 95;

// The index here is also the button's place from left to right and the number passed to Choose, so
// a new order changes all three together.
constexpr Difficulty::Level kLevels[] = {Difficulty::Level::Easy, Difficulty::Level::Normal,
                                         Difficulty::Level::Hard};

}  // namespace

DifficultyChoice& DifficultyChoice::Build(engine::Transform& panel, engine::Vec2 position,
                                          FootPlayerAI& computerToe,
                                          FingerPlayerAI& computerFinger) {
  auto& choice = panel.gameObject().AddComponent<DifficultyChoice>();
  choice.computerToe = &computerToe;
  choice.computerFinger = &computerFinger;
  // No wider than its word, so it fits between the buttons' neighbours above them.
  GameLook::Label(panel, "DifficultyCaption", "COMPUTER", {position.x, position.y + kCaptionAbove},
                  {240, 50}, 34, GameLook::kMuted);
  for (int i = 0; i < 3; ++i) {
    // With position.x at 0 the centres are at -280, 0 and 280; buttons 250 wide leave gaps of 30.
    const float x = position.x + kButtonSpacing * static_cast<float>(i - 1);
    engine::Button& button =
        GameLook::Button(panel, std::string("Difficulty") + Difficulty::Caption(kLevels[i]),
                         Difficulty::Caption(kLevels[i]), {x, position.y}, kButtonSize,
                         GameLook::ButtonKind::Secondary);
    button.onClickCalls.push_back(engine::PersistentCall::To(choice, "Choose", i));
    choice.buttons[static_cast<size_t>(i)] = &button;
  }
  // Comes after the players and buttons are linked, because Apply and ShowChosen skip whatever is
  // null and would have no effect earlier.
  choice.level_ = Difficulty::Stored(choice.engine());
  choice.Apply();
  choice.ShowChosen();
  return choice;
}

void DifficultyChoice::Choose(int level) {
  // Only 0 to 2 index kLevels; any other number leaves the level and the stored choice as they
  // were.
  if (level < 0 || level > 2) return;
  level_ = kLevels[level];
  Difficulty::Store(engine(), level_);
  // Saved at once: a phone's browser may close the page without a scene load or an exit.
  engine::Prefs::Save(engine());
  Apply();
  ShowChosen();
}

void DifficultyChoice::Apply() {
  if (computerToe) computerToe->SetDifficulty(level_);
  if (computerFinger) computerFinger->SetDifficulty(level_);
}

void DifficultyChoice::ShowChosen() {
  // Recolours all three buttons, not just the chosen one, so the previous choice loses its accent.
  for (int i = 0; i < 3; ++i) {
    engine::Button* button = buttons[static_cast<size_t>(i)].Get();
    if (!button) continue;
    const bool chosen = kLevels[i] == level_;
    if (auto* box = button->gameObject().GetComponent<engine::Image>())
      box->color = chosen ? GameLook::kAccent : GameLook::kQuiet;
    if (engine::Text* caption = GameLook::Caption(*button))
      caption->color = chosen ? GameLook::kInk : GameLook::kPaper;
  }
}

// Each button has its own entry, so a fourth level needs one more here, as well as new bounds in
// Choose and both loops.
void DifficultyChoice::Fields(engine::FieldVisitor& v) {
  v("buttons0", buttons[0]);
  v("buttons1", buttons[1]);
  v("buttons2", buttons[2]);
  v("computerToe", computerToe);
  v("computerFinger", computerFinger);
}

void DifficultyChoice::Operations(engine::OperationTable& ops) {
  // This name must match the string Build gives the buttons' click calls.
  ops.Add("Choose", &DifficultyChoice::Choose);
}
