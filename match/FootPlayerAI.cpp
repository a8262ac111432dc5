#include "match/FootPlayerAI.h"

#include "engine/core/Engine.h"
#include "match/BulletTrajectoryTracker.h"
#include "match/FootPlayerController.h"
#include "match/GamePlayController.h"

void FootPlayerAI::Awake() {
  playerController = GetComponent<FootPlayerController>();
}

engine::Vec3 FootPlayerAI::ShotOrigin() const {
  const engine::Transform* spawn = playerController->bulletSpawnPosition.Get();
  return spawn ? spawn->position() : transform().position();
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
      waitTimer = random.Range(0.2f, 0.5f) * pauseScale;
      aimTimer = random.Range(0.2f, 0.5f);
    } else {
      waitTimer -= step;
    }
  }
  if (!aimming) return;
  if (aimTimer <= 0) {
    if (!playerController->canShoot) return;
    aimming = false;
    waiting = true;
    playerController->Shoot();
    tracker.ShowTracker(false);
    return;
  }
  // Aimed from where the bullet leaves, so the shot's line passes through the finger wherever it
  // stands, also level with the toe or above its spawn point.
  const engine::Vec3 toward = Finger->transform().position() - ShotOrigin();
  Direction = {toward.x, toward.y};
  Direction.x += random.Range(-1.0f, 1.0f) * aimErrorScale;
  playerController->OnPlayerAiming(Direction);
  tracker.UpdateTracker(0.8f - aimTimer);
  aimTimer -= step;
}
