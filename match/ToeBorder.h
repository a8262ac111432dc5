#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics2d/ContactReceiver2D.h"

class FootPlayerController;

// The trigger zone in front of the foot: while the finger is inside, the foot may not shoot.
class ToeBorder : public engine::Component, public engine::ContactReceiver2D {
 public:
  engine::Ref<FootPlayerController> footPlayerController;

  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

  void Fields(engine::FieldVisitor& v) override { v("footPlayerController", footPlayerController); }
};
