#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class PlayAnimation;

// Shows one of the four overlays of the game scene (ready, finger wins, toe wins, draw) and
// hides the other three. The match controller shows this component's own object first.
class RenderManager : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Finger_Win;
  engine::Ref<engine::GameObject> Toe_Win;
  engine::Ref<engine::GameObject> Draw_s;
  engine::Ref<engine::GameObject> Ready_s;
  // Linked in the scene for its animations; no operation here uses them.
  engine::Ref<PlayAnimation> Finger;
  engine::Ref<PlayAnimation> Toe;
  engine::Ref<engine::Transform> toeLife;
  engine::Ref<engine::GameObject> FingerShadow;
  engine::Ref<engine::GameObject> FootShadow;

  void Ready() { Show(false, false, true, false); }
  void FingerWin() { Show(true, false, false, false); }
  void ToeWin() { Show(false, true, false, false); }
  void Draw() { Show(false, false, false, true); }

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 private:
  // Always in this order, so the overlays' own activation steps run in a fixed order.
  void Show(bool fingerWin, bool toeWin, bool ready, bool draw);
};
