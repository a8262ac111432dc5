/*
 * Each frame works out a direction for the finger and hands it to the controller's Move, which
 * normalizes it, so only the angle of input counts. A wandering direction is kept in lastX and
 * lastY until changeDir runs out, which holds a course over several frames. While AIActive is off,
 * Move still gets zero, and the fighter stands.
 */
#include "match/FingerPlayerAI.h"

#include "engine/core/Engine.h"
#include "match/FingerPlayerController.h"
#include "match/GameConstants.h"
#include "match/GamePlayController.h"

void FingerPlayerAI::Start() {
  playerController = GetComponent<FingerPlayerController>();
}

void FingerPlayerAI::Update() {
  engine::Engine& e = engine();
  engine::Random& random = e.random();
  input = engine::Vec2::Zero();
  if (GamePlayController::Instance()->AIActive) {
    const engine::Vec3 position = transform().position();
    // The draw is repeated each frame, so a near bullet may be dodged a frame or more late. shift
    // blocks a second sidestep until a fresh direction is drawn.
    if (random.Range(1, 4) != 2 && !shift) {
      engine::GameObject* bullet = e.FindWithTag(GameConstants::TAG_BULLET);
      if (bullet &&
          engine::Vec3::Distance(bullet->transform().position(), position) < kDodgeDistance) {
        lastY = 0;
        input.y = 0;
        changeDir = 0.3f;
        shift = true;
        lastX = input.x = position.x > 0 ? -1.0f : 1.0f;
      }
    }
    if (position.x < -kSideLimit)
      lastX = random.Range(0.0f, 1.0f);
    else if (position.x > kSideLimit)
      lastX = random.Range(-1.0f, 0.0f);

    if (position.y < kFinalRunLine) {
      if (changeDir <= 0) {
        input.x = random.Range(-1.0f, 1.0f);
        input.y = random.Range(0.5f, 1.0f);
        changeDir = random.Range(0.2f, 1.0f);
        shift = false;
        lastX = input.x;
        lastY = input.y;
      } else {
        input = {lastX, lastY};
      }
      changeDir -= e.time().deltaTime;
    } else {
      const engine::Vec3 toward = (Toe->transform().position() - position).Normalized();
      input = {toward.x, toward.y};
    }
  }
  playerController->Move(input, speedScale);
}
