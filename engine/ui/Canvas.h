#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {

class Camera;

enum class CanvasRenderMode : int32_t {
  ScreenSpaceOverlay,  // over everything, in screen pixels
  ScreenSpaceCamera,   // over the part of the screen its camera draws (worldCamera)
};

// The root of a UI tree: every graphic below it is drawn after the world, in hierarchy order
// (later siblings on top), canvases by sortingOrder (higher on top; equal orders in the order
// they were made; camera canvases before overlay ones). A Canvas placed below another canvas
// only groups: it is drawn as part of the root canvas's tree.
//
// Its rectangle covers the screen (or the camera's viewport): pixelRect() in screen pixels,
// size() = pixels / scaleFactor() in canvas units, the pivot at its centre. The scale factor is
// set by a CanvasScaler on the same object, else by SetScaleFactor (1 by default).
//
// The object's Transform is placed so world queries agree: on an overlay canvas world units are
// screen pixels (the canvas's centre at the screen's, scaled by the scale factor); on a camera
// canvas it stands planeDistance in front of the camera, facing it.
class Canvas final : public Component {
 public:
  Canvas();

  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;  // for ScreenSpaceCamera; without one it draws as an overlay
  float planeDistance = 100;
  int32_t sortingOrder = 0;

  float scaleFactor() const;
  void SetScaleFactor(float factor) { scaleFactor_ = factor > 0 ? factor : 1; }

  bool isRootCanvas() const;
  // The top-most canvas above (or this one).
  Canvas* rootCanvas();
  // A camera canvas with a live camera.
  const Camera* drawingCamera() const;

  Rect pixelRect() const;
  Vec2 size() const;
  // Canvas space (canvas units, origin at its centre) to screen pixels and to world units.
  Mat4 canvasToScreen() const;
  Mat4 canvasToWorld() const;

  // Places the object's Transform as described above (done by the UI every frame).
  void SyncTransform();

  uint64_t creationSerial() const { return serial_; }
  void Fields(FieldVisitor& v) override;

 protected:
  void Attached() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1;
  uint64_t serial_ = 0;
};

}  // namespace engine
