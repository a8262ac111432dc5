/*
 * Reads both axes every frame and passes them to Move, zero included, so a released stick stands
 * the fighter still.
 */
#include "match/FingerPlayerInputController.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "match/FingerPlayerController.h"

void FingerPlayerInputController::Start() {
  playerController = GetComponent<FingerPlayerController>();
}

void FingerPlayerInputController::Update() {
  const engine::Input* in = engine().GetSystem<engine::Input>();
  float x = in->GetAxisRaw(kHorizontal);
  // The fallback works per axis, so x can come from the joystick while y comes from the keyboard.
  if (x == 0) x = in->GetAxisRaw("Horizontal");
  float y = in->GetAxisRaw(kVertical);
  if (y == 0) y = in->GetAxisRaw("Vertical");
  input = {x, y};
  playerController->Move(input);
}
