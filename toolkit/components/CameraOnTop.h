#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace DIvade {

// Puts the camera on its object above every other: at its first frame it takes a depth one
// more than the greatest of all enabled cameras and an opaque black background. Every frame it
// clears to that colour when it is the only enabled camera, else only the depth, so that it
// draws over the others' images.
class CameraOnTop : public engine::Component {
 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::Camera> uiCam;
};

}  // namespace DIvade
