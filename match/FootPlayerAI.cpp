/*
 * Alternates between waiting and aiming in fixed steps, each with its own countdown, and steers
 * the foot through OnPlayerAiming and Shoot.
 */
#include "match/FootPlayerAI.h"

#include "engine/core/Engine.h"
#include "match/BulletTrajectoryTracker.h"
#include "match/FootPlayerController.h"
#include "match/GamePlayController.h"

void FootPlayerAI::Awake() {
  playerController = GetComponent<FootPlayerController>();
}

void FootPlayerAI::FixedUpdate() {
  if (!GamePlayController::Instance()->AIActive) return;
  engine::Random& random = engine().random();
  const float step = engine().time().fixedDeltaTime;
  BulletTrajectoryTracker& tracker = *playerController->trajectoryTracker;
  if (waiting) {
    if (waitTimer <= 0) {
      aimming = true;
      waiting = false;
      tracker.ShowTracker(true);
      // Drawn now for the pause after this shot; at Hard it is 0.18 to 0.45 seconds.
      waitTimer = random.Range(0.2f, 0.5f) * pauseScale;
      aimTimer = random.Range(0.2f, 0.5f);
    } else {
      waitTimer -= step;
    }
  }
  if (!aimming) return;
  if (aimTimer <= 0) {
    // While shooting is barred the aim stays at its last direction, and the shot goes as soon as
    // it is allowed.
    if (!playerController->canShoot) return;
    aimming = false;
    waiting = true;
    playerController->Shoot();
    tracker.ShowTracker(false);
    return;
  }
  const engine::Vec3 toward = Finger->transform().position() - transform().position();
  Direction = {toward.x, toward.y};
  // Drawn anew each step, so the last draw before the shot decides its error.
  Direction.x += random.Range(-1.0f, 1.0f) * aimErrorScale;
  playerController->OnPlayerAiming(Direction);
  // An aim of 0.5 seconds grows the line from 0.3 to about 0.8 of its length.
  tracker.UpdateTracker(0.8f - aimTimer);
  aimTimer -= step;
}
