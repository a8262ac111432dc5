#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
}

// Says "PAUSED" over everything while the game is paused. The game stops time only for that
// (the window does it when it loses the focus or is minimised), so a time scale of 0 is the
// sign. The window draws one frame after stopping time and shows that frame until the game
// resumes; this component shows `banner` in that frame's late update, so the kept frame carries
// it, and hides it again in the first frame after the game resumes.
class PauseBanner : public engine::Component {
 public:
  engine::Ref<engine::GameObject> banner;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void LateUpdate() override;
};

// A canvas over all the others with a dimmed backdrop and "PAUSED", hidden until time stops.
PauseBanner& BuildPauseBanner(engine::Engine& engine);
