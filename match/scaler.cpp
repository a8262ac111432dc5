#include "match/scaler.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void scaler::Start() {
  // Twice the x of the view's top right corner: the view's width for a camera centred on x = 0.
  const engine::Ref<engine::Camera> camera = engine::Camera::main(engine());
  const float width = 2 * camera->ViewportToWorldPoint({1, 1, 0}).x;
  const engine::Vec3 scale = transform().localScale();
  transform().SetLocalScale({width / kDesignWidth, scale.y, 1});
}
