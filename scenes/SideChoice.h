#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class FingerPlayerController;
class FootPlayerController;

// The scene's wiring of the character-select and tap-here panels: taking a side switches on the
// human input of that side and the computer control of the other, then starts play. The panels'
// controls call these operations by name; on the desktop the keys F (finger), T (toe) and Space
// (tap) do the same while the panel shows.
class SideChoice : public engine::Component {
 public:
  engine::Ref<FingerPlayerController> finger;
  engine::Ref<FootPlayerController> foot;

  void ChooseFinger() { Choose(true); }
  void ChooseToe() { Choose(false); }
  void Tap();

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Update() override;

 private:
  void Choose(bool humanIsFinger);
};
