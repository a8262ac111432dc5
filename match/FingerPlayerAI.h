#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "match/Difficulty.h"

class FingerPlayerController;

// Computer control of the finger: wanders up the field, sidesteps close bullets, keeps inside
// the side limits and makes a straight run at the foot from the final-run line.
class FingerPlayerAI : public engine::Component {
 public:
  static constexpr float kSideLimit = 3;        // world units either side of the centre
  static constexpr float kFinalRunLine = 4.5f;  // world y from which it runs at the foot
  static constexpr float kDodgeDistance = 2;    // world units

  engine::Ref<engine::GameObject> Toe;
  // Scale of its running speed; 1 at Normal.
  float speedScale = 1;

  void SetDifficulty(Difficulty::Level level) { speedScale = Difficulty::RunScale(level); }

  void Fields(engine::FieldVisitor& v) override {
    v("Toe", Toe);
    v("speedScale", speedScale);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<FingerPlayerController> playerController;
  engine::Vec2 input;
  float changeDir = 0;
  float lastX = 0;
  float lastY = 0;
  bool shift = false;
};
