/*
 * Turns the finger's crossing of the trigger into the foot's canShoot flag, cleared on entry and
 * set on exit; objects without the finger's tag change nothing.
 */
#include "match/ToeBorder.h"

#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "match/FootPlayerController.h"
#include "match/GameConstants.h"

void ToeBorder::OnTriggerEnter2D(engine::Collider2D& other) {
  if (other.gameObject().CompareTag(GameConstants::TAG_PLAYER_FINGER))
    footPlayerController->canShoot = false;
}

void ToeBorder::OnTriggerExit2D(engine::Collider2D& other) {
  if (other.gameObject().CompareTag(GameConstants::TAG_PLAYER_FINGER))
    footPlayerController->canShoot = true;
}
