#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "match/Difficulty.h"

class FootPlayerController;

// Computer control of the foot: wait, aim at the finger with a random sideways error while the
// aim line grows, shoot; again.
class FootPlayerAI : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Finger;

  // Scales of the pause before each aim and of the sideways aim error; both 1 at Normal.
  float pauseScale = 1;
  float aimErrorScale = 1;

  void SetDifficulty(Difficulty::Level level) {
    pauseScale = Difficulty::PauseScale(level);
    aimErrorScale = Difficulty::AimErrorScale(level);
  }

  void Fields(engine::FieldVisitor& v) override {
    v("Finger", Finger);
    v("pauseScale", pauseScale);
    v("aimErrorScale", aimErrorScale);
  }

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  engine::Ref<FootPlayerController> playerController;
  engine::Vec2 input{0, -1};
  float waitTimer = 0;
  float aimTimer = 0;
  bool aimming = false;
  bool waiting = true;
  engine::Vec2 Direction;
};
