#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec3.h"
#include "engine/render/ViewVolume.h"

namespace engine {

class Engine;

enum class CameraClear : int32_t {
  SolidColor,  // fills its viewport with the background colour first
  Depth,       // draws over what is there (pictures have no depth to clear)
  Nothing,     // likewise
};

// An orthographic view of the world. It looks along its object's forward axis (+z) with its up
// axis up; scale is ignored. The view is 2 × orthographicSize units tall and `aspect` times that
// wide, the aspect being the portrait reference's (1080 × 1920) for the full viewport, so the
// default view is the field: 10.8 × 19.2 units. Place it in front of the pictures (z = −10 when
// they lie at z = 0): only what lies between the near and far planes is drawn.
//
// Coordinates: viewport points are 0..1 across the camera's rectangle from its bottom left, with
// z the distance in front of the camera in world units; screen points are pixels of
// engine.screen() from its bottom left.
class Camera final : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  Camera();
  ~Camera() override;

  float orthographicSize = 9.6f;  // half the view's height, world units
  float depth = 0;                // cameras draw from the lowest depth up
  CameraClear clearFlags = CameraClear::SolidColor;
  Color backgroundColor = Color::Black();
  int32_t cullingMask = -1;  // bit n set: draws objects on layer n (all by default)
  Rect rect{0, 0, 1, 1};     // where on the screen it draws, 0..1 from the bottom left
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  // The first enabled camera tagged "MainCamera" of `engine`, or null.
  static Camera* main(const Engine& engine);
  // Every enabled camera of `engine` on a shown object, in the order they were made.
  static std::vector<Camera*> allCameras(const Engine& engine);
  static int allCamerasCount(const Engine& engine);

  // Width over height of the view.
  float aspect() const;
  // The view's half width, world units.
  float orthographicHalfWidth() const { return orthographicSize * aspect(); }
  // The camera's rectangle in screen pixels.
  Rect pixelRect() const;
  bool DrawsLayer(int layer) const;

  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;

  // World to the camera's own axes (x right, y up, z forward), unscaled.
  Mat4 worldToCameraMatrix() const;
  ViewVolume viewVolume() const;
  // True when the box lies inside or crosses the view volume.
  bool IsVisible(const Bounds& worldBounds) const;

  // Counts the cameras of its engine, from 1, in the order they were made.
  uint64_t creationSerial() const { return serial_; }
  // Every camera alive in `engine`, in the order they were made (check isActiveAndEnabled).
  static const std::vector<Camera*>& registry(const Engine& engine);

  void Fields(FieldVisitor& v) override;

 protected:
  // Joins its engine's cameras.
  void Attached() override;

 private:
  struct Registry;
  Registry* registry_ = nullptr;  // the engine's, which outlives its cameras
  uint64_t serial_ = 0;
};

}  // namespace engine
