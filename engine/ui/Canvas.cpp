/*
 * Works out where a canvas lies on the screen and in the world, and at what scale. The other
 * measures build on pixelRect and scaleFactor, which are computed afresh on each call, so a new
 * screen size or camera shows at once. SyncTransform writes the result into the object's
 * Transform, and enabling or disabling the canvas adds it to the UiSystem or removes it.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// How many canvases the running engine made so far.
struct CanvasCount {
  uint64_t made = 0;
};

}  // namespace

Canvas::Canvas() = default;

void Canvas::Attached() {
  // Counted per engine and incremented first, so the first canvas gets 1 and 0 means not attached
  // yet.
  serial_ = ++engine().PerEngine<CanvasCount>().made;
}

float Canvas::scaleFactor() const {
  if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    return scaler->ScaleFor(pixelRect().size());
  return scaleFactor_;
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  // The walk goes on to the top of the hierarchy, so the last canvas found is the outermost one.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
  return root;
}

const Camera* Canvas::drawingCamera() const {
  if (renderMode != CanvasRenderMode::ScreenSpaceCamera) return nullptr;
  return worldCamera.Get();
}

Rect Canvas::pixelRect() const {
  if (const Camera* camera = drawingCamera()) return camera->pixelRect();
  const Screen& screen = engine().screen();
  return {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

Vec2 Canvas::size() const {
  const float scale = scaleFactor();
  return pixelRect().size() / (scale > 0 ? scale : 1);
}

Mat4 Canvas::canvasToScreen() const {
  const Vec2 centre = pixelRect().center();
  const float scale = scaleFactor();
  // On a 1080 x 1920 overlay with scale 2, canvas point (100, 0) lands on pixel (540 + 200, 960).
  return Mat4::TRS({centre.x, centre.y, 0}, Quat::Identity(), {scale, scale, scale});
}

Mat4 Canvas::canvasToWorld() const {
  const Camera* camera = drawingCamera();
  if (!camera) return canvasToScreen();
  const Transform& eye = camera->transform();
  const float pixels = camera->pixelRect().height;
  // The camera's height shows 2 * orthographicSize world units: size 5 over 1000 pixels gives 0.01
  // units per pixel.
  const float worldPerPixel = pixels > 0 ? 2 * camera->orthographicSize / pixels : 0;
  const float scale = scaleFactor() * worldPerPixel;
  return Mat4::TRS(eye.position() + eye.forward() * planeDistance, eye.rotation(),
                   {scale, scale, scale});
}

void Canvas::SyncTransform() {
  if (!isRootCanvas()) return;
  Transform& t = transform();
  const Mat4 world = canvasToWorld();
  const Vec3 position = world.MultiplyPoint3x4({0, 0, 0});
  const float scale = Vec3(world.MultiplyVector({1, 0, 0})).Magnitude();
  // Position, rotation and scale are each written only when they differ from the wanted value.
  if (t.position() != position) t.SetPosition(position);
  if (const Camera* camera = drawingCamera()) {
    const Quat rotation = camera->transform().rotation();
    if (!Quat::ApproxEqual(t.rotation(), rotation)) t.SetRotation(rotation);
  }
  if (t.lossyScale() != Vec3(scale, scale, scale)) {
    const Transform* parent = t.parent();
    const Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1, 1, 1);
    // The local scale is the wanted world scale divided by the parent's; a parent flattened to 0
    // on some axis leaves it as it was.
    if (parentScale.x != 0 && parentScale.y != 0 && parentScale.z != 0)
      t.SetLocalScale({scale / parentScale.x, scale / parentScale.y, scale / parentScale.z});
  }
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  UiSystem::Of(engine()).AddCanvas(*this);
}

void Canvas::OnDisable() {
  // GetSystem, unlike Of in OnEnable, may find no UiSystem, and then there is nothing to leave.
  if (auto* ui = engine().GetSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

void Canvas::Fields(FieldVisitor& v) {
  v("renderMode", renderMode);
  v("worldCamera", worldCamera);
  v("planeDistance", planeDistance);
  v("sortingOrder", sortingOrder);
  v("scaleFactor", scaleFactor_);
}

}  // namespace engine
