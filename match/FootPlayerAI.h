#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"

class FootPlayerController;

// Computer control of the foot: wait, aim at the finger with a random sideways error while the
// aim line grows, shoot; again.
class FootPlayerAI : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Finger;

  void Fields(engine::FieldVisitor& v) override { v("Finger", Finger); }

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
