/*
 * Keeps each engine's list of cameras and converts points between world, viewport and screen
 * space. A camera joins the list in Attached and leaves it in its destructor; the static lookups
 * walk that list and skip cameras that are not active and enabled. The conversions meet in
 * viewport space: world to viewport uses the transform and the orthographic size, viewport to
 * screen uses pixelRect. The view's shape comes from the reference resolution, while pixelRect
 * reads the engine's current screen size.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

namespace engine {

namespace {

const std::vector<Camera*> kNoCameras;

bool Serves(const Camera& camera) {
  return camera.isActiveAndEnabled();
}

}  // namespace

// The engine's cameras in the order they were made, and the serial the next one gets.
struct Camera::Registry {
  std::vector<Camera*> cameras;
  uint64_t made = 0;
};

Camera::Camera() = default;

// The serial is raised before it is taken, so the first camera gets 1 and 0 means not attached.
// The count never goes down, so a destroyed camera's serial is not given out again.
void Camera::Attached() {
  registry_ = &engine().PerEngine<Registry>();
  serial_ = ++registry_->made;
  registry_->cameras.push_back(this);
}

Camera::~Camera() {
  if (!registry_) return;  // never put on an object
  auto& cameras = registry_->cameras;
  // Erasing in place keeps the others in creation order, which main() relies on to pick the
  // earliest match.
  cameras.erase(std::find(cameras.begin(), cameras.end(), this));
}

const std::vector<Camera*>& Camera::registry(const Engine& engine) {
  const Registry* registry = engine.FindPerEngine<Registry>();
  return registry ? registry->cameras : kNoCameras;
}

Camera* Camera::main(const Engine& engine) {
  for (Camera* camera : registry(engine))
    if (Serves(*camera) && camera->gameObject().CompareTag(kMainCameraTag)) return camera;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras(const Engine& engine) {
  std::vector<Camera*> out;
  for (Camera* camera : registry(engine))
    if (Serves(*camera)) out.push_back(camera);
  return out;
}

int Camera::allCamerasCount(const Engine& engine) {
  int count = 0;
  for (Camera* camera : registry(engine))
    if (Serves(*camera)) ++count;
  return count;
}

float Camera::aspect() const {
  const float w = rect.width * static_cast<float>(Screen::kReferenceWidth);
  const float h = rect.height * static_cast<float>(Screen::kReferenceHeight);
  // Written as a negation so that NaN falls back to the reference ratio too, along with zero and
  // negative sizes. The full rect gives 1080 / 1920 = 0.5625; a rect of width 0.5 gives 0.28125.
  if (!(w > 0) || !(h > 0))
    return static_cast<float>(Screen::kReferenceWidth) /
           static_cast<float>(Screen::kReferenceHeight);
  return w / h;
}

Rect Camera::pixelRect() const {
  const Screen& screen = engine().screen();
  const auto w = static_cast<float>(screen.width);
  const auto h = static_cast<float>(screen.height);
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

bool Camera::DrawsLayer(int layer) const {
  // Keeps the shift below within the mask's layers. A mask of 5 draws layers 0 and 2.
  if (layer < 0 || layer >= GameObject::kLayerCount) return false;
  return ((static_cast<uint32_t>(cullingMask) >> layer) & 1u) != 0;
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  // Moves the origin from the bottom left to the centre: with the default size and rect, x = 1
  // becomes 5.4 units right and x = 0 becomes 5.4 left.
  const Vec3 local((viewport.x - 0.5f) * 2 * orthographicHalfWidth(),
                   (viewport.y - 0.5f) * 2 * orthographicSize, viewport.z);
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Transform& t = transform();
  const Vec3 local = t.rotation().Inverse() * (world - t.position());
  const float halfWidth = orthographicHalfWidth();
  // A view of zero size has no inverse, so that axis answers with the centre, 0.5.
  return {halfWidth != 0 ? local.x / (2 * halfWidth) + 0.5f : 0.5f,
          orthographicSize != 0 ? local.y / (2 * orthographicSize) + 0.5f : 0.5f, local.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
  const Rect px = pixelRect();
  return {px.width != 0 ? (screen.x - px.x) / px.width : 0,
          px.height != 0 ? (screen.y - px.y) / px.height : 0, screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
  const Rect px = pixelRect();
  return {px.x + viewport.x * px.width, px.y + viewport.y * px.height, viewport.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  return Mat4::TRS(t.position(), t.rotation(), Vec3::One()).Inverse();
}

ViewVolume Camera::viewVolume() const {
  const Transform& t = transform();
  const Vec3 p = t.position();
  const Quat r = t.rotation();
  const Vec3 right = r * Vec3::Right();
  const Vec3 up = r * Vec3::Up();
  const Vec3 forward = r * Vec3::Forward();
  const float hw = orthographicHalfWidth();
  const float hh = orthographicSize;
  ViewVolume v;
  // Each normal points into the volume, and each plane passes through a point on its own face.
  v.planes[0] = Plane(right, p - right * hw);
  v.planes[1] = Plane(-right, p + right * hw);
  v.planes[2] = Plane(up, p - up * hh);
  v.planes[3] = Plane(-up, p + up * hh);
  v.planes[4] = Plane(forward, p + forward * nearClipPlane);
  v.planes[5] = Plane(-forward, p + forward * farClipPlane);
  return v;
}

bool Camera::IsVisible(const Bounds& worldBounds) const {
  return viewVolume().Intersects(worldBounds);
}

void Camera::Fields(FieldVisitor& v) {
  v("orthographicSize", orthographicSize);
  v("depth", depth);
  v("clearFlags", clearFlags);
  v("backgroundColor", backgroundColor);
  v("cullingMask", cullingMask);
  v.BeginRecord("rect");
  v("x", rect.x);
  v("y", rect.y);
  v("width", rect.width);
  v("height", rect.height);
  v.EndRecord();
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
}

}  // namespace engine
