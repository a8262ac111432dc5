/*
 * Turns finger and axis input into aim and fire calls on the foot's controller.
 * useSwipeForShooting is read again on each event, so the mode can change during play: swipe mode
 * aims by the drag since touch-down, axis mode aims at each fixed step. Awake has to find the
 * controller first, since the handlers subscribed in Start use it without a check.
 */
#include "match/FootPlayerInputController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "match/BulletTrajectoryTracker.h"
#include "match/FootPlayerController.h"
#include "match/GameConstants.h"

void FootPlayerInputController::Awake() {
  playerController = GetComponent<FootPlayerController>();
}

void FootPlayerInputController::Start() {
  auto* in = engine().GetSystem<engine::Input>();
  in->onFingerDown.Add(this, &FootPlayerInputController::OnUserFingerDown);
  in->onFingerSet.Add(this, &FootPlayerInputController::OnUserFingerHold);
  in->onFingerUp.Add(this, &FootPlayerInputController::OnUserFingerUp);
  in->SetMultiTouchEnabled(true);
  subscribed_ = true;
}

void FootPlayerInputController::OnDestroy() {
  // Start may not have run, and then there is nothing to remove.
  if (!subscribed_) return;
  if (auto* in = engine().GetSystem<engine::Input>()) {
    in->onFingerDown.Remove(this, &FootPlayerInputController::OnUserFingerDown);
    in->onFingerSet.Remove(this, &FootPlayerInputController::OnUserFingerHold);
    in->onFingerUp.Remove(this, &FootPlayerInputController::OnUserFingerUp);
  }
}

void FootPlayerInputController::FixedUpdate() {
  if (GameConstants::Instance()->useSwipeForShooting) return;
  const float h = engine().GetSystem<engine::Input>()->GetAxis(kHorizontal);
  // The further sideways, the less downward: h = 0 gives (0, -1), 0.5 gives (0.5, -0.5) and 1
  // gives (1, 0). The aim never points up.
  input = {h, -(1 - std::fabs(h))};
  playerController->ChangeShootDirection(input);
}

void FootPlayerInputController::OnUserFingerDown(const engine::Finger& finger) {
  if (!GameConstants::Instance()->useSwipeForShooting || !finger.overUi) return;
  dragStartPos = finger.screenPosition;
  playerController->trajectoryTracker->ShowTracker(true);
}

void FootPlayerInputController::OnUserFingerHold(const engine::Finger& finger) {
  if (!GameConstants::Instance()->useSwipeForShooting || !finger.overUi) return;
  dragDirection = finger.screenPosition - dragStartPos;
  const float s = dragDirection.SqrMagnitude();
  // The length is squared, so this ignores drags shorter than about 0.7 pixels.
  if (s < 0.5f) return;
  // An upward drag leaves the previous aim in place.
  if (dragDirection.y > 0) return;
  playerController->OnPlayerAiming(dragDirection);
  const float quarter = 0.25f * static_cast<float>(engine().screen().height);
  // Grows with the square of the drag. On a screen 1600 high the quarter is 400, so a 200 pixel
  // drag gives 2 * 40000 / 160000 = 0.5, and about 283 pixels reach the full 1.
  playerController->trajectoryTracker->UpdateTracker(engine::Clamp01(2 * s / (quarter * quarter)));
}

void FootPlayerInputController::OnUserFingerUp(const engine::Finger& finger) {
  playerController->trajectoryTracker->ShowTracker(false);
  // No mode check here, so lifting a finger over a control fires in axis mode too.
  if (finger.overUi) playerController->Shoot();
}
