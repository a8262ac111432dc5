#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "match/Difficulty.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine
class FingerPlayerAI;
class FootPlayerAI;

// The computer's difficulty on the character-select panel: three buttons, EASY, NORMAL and
// HARD, the chosen one lit. The stored choice applies to both computer players when the panel
// is built; a new choice is stored in the preferences and applies at once. Tab, the arrows and
// Enter reach the buttons as they reach every control.
class DifficultyChoice : public engine::Component {
 public:
  // Button i is level i (Easy, Normal, Hard).
  std::array<engine::Ref<engine::Button>, 3> buttons;
  engine::Ref<FootPlayerAI> computerToe;
  engine::Ref<FingerPlayerAI> computerFinger;

  // Builds the caption and the three buttons centred at `position` (canvas units) under
  // `panel`, and the component that runs them on the panel's object.
  static DifficultyChoice& Build(engine::Transform& panel, engine::Vec2 position,
                                 FootPlayerAI& computerToe, FingerPlayerAI& computerFinger);

  void Choose(int level);
  Difficulty::Level level() const { return level_; }

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 private:
  void Apply();
  void ShowChosen();

  Difficulty::Level level_ = Difficulty::Level::Normal;
};
