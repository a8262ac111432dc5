/*
 * Start lifts the camera over the rest once, and Update then picks its clear mode from the current
 * camera count. Without a camera on the object, both return early.
 */
#include "toolkit/components/CameraOnTop.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace DIvade {

void CameraOnTop::Start() {
  engine::Camera* camera = GetComponent<engine::Camera>();
  uiCam = engine::Ref<engine::Camera>(camera);
  if (!camera) return;
  // Starts from the camera's own depth: own 1 and others 0 and 3 give 4.
  float deepest = camera->depth;
  for (const engine::Camera* other : engine::Camera::allCameras(engine()))
    deepest = std::max(deepest, other->depth);
  camera->depth = deepest + 1;
  camera->backgroundColor = engine::Color::Black();
}

void CameraOnTop::Update() {
  engine::Camera* camera = uiCam.Get();
  if (!camera) return;
  camera->clearFlags = engine::Camera::allCamerasCount(engine()) == 1
                           ? engine::CameraClear::SolidColor
                           : engine::CameraClear::Depth;
}

}  // namespace DIvade
