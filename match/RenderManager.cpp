/*
 * Switches the result overlays through one shared step: each public operation passes exactly one
 * true flag, and that step sets all four objects, so the outcome never depends on which overlay
 * was showing before.
 */
#include "match/RenderManager.h"

#include "match/PlayAnimation.h"

void RenderManager::Show(bool fingerWin, bool toeWin, bool ready, bool draw) {
  Finger_Win->SetActive(fingerWin);
  Toe_Win->SetActive(toeWin);
  Ready_s->SetActive(ready);
  Draw_s->SetActive(draw);
}

void RenderManager::Fields(engine::FieldVisitor& v) {
  v("Finger_Win", Finger_Win);
  v("Toe_Win", Toe_Win);
  v("Draw_s", Draw_s);
  v("Ready_s", Ready_s);
  v("Finger", Finger);
  v("Toe", Toe);
  v("toeLife", toeLife);
  v("FingerShadow", FingerShadow);
  v("FootShadow", FootShadow);
}

void RenderManager::Operations(engine::OperationTable& ops) {
  ops.Add("Ready", &RenderManager::Ready);
  ops.Add("FingerWin", &RenderManager::FingerWin);
  ops.Add("ToeWin", &RenderManager::ToeWin);
  ops.Add("Draw", &RenderManager::Draw);
}
