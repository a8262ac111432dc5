#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}
class FingerPlayerController;
class FootPlayerController;

// The scene's wiring of the character-select and tap-here panels: taking a side switches on the
// human input of that side and the computer control of the other, then starts play. Until a
// side is taken the human has the finger (against the computer) or both sides are human (two
// players), so play started from the home panel works too. The panels' controls call these
// operations by name; on the desktop the keys F (finger), T (toe) and Space (a tap for the next
// side not yet ready) do the same while the panel shows.
class SideChoice : public engine::Component {
 public:
  engine::Ref<FingerPlayerController> finger;
  engine::Ref<FootPlayerController> foot;
  // The tap-here panel's two buttons: each counts once, then reads as ready until the panel
  // shows again.
  engine::Ref<engine::Button> fingerTap;
  engine::Ref<engine::Button> toeTap;

  void ChooseFinger() { Choose(true); }
  void ChooseToe() { Choose(false); }
  void TapFinger() { TapWith(fingerTap); }
  void TapToe() { TapWith(toeTap); }
  // One tap for the first side not yet ready.
  void Tap();

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Choose(bool humanIsFinger);
  void SetSides(bool fingerHuman, bool footHuman);
  void TapWith(engine::Ref<engine::Button>& button);
  void ResetTapButtons();

  bool tapShown_ = false;
};
