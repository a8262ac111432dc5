#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

class Camera;
class Canvas;

// The rectangle of a UI object, placed in its parent's rectangle. Canvas units throughout (the
// reference layout's pixels: 1080 × 1920 on a portrait canvas scaled to the screen), y up.
//
//   anchorMin, anchorMax  corners of the anchor box, as fractions of the parent's rectangle
//                         (0, 0 its bottom left, 1, 1 its top right); equal anchors pin a point
//   sizeDelta             the rectangle's size minus the anchor box's size (with equal anchors:
//                         simply its size)
//   pivot                 the point of the rectangle, as fractions of it, that the position
//                         places and that scale and rotation turn about
//   anchoredPosition      the pivot's offset from the anchor box's point at the same fractions
//
// It sits beside the object's Transform, which still carries rotation and scale (about the
// pivot) and the children. The UI keeps the Transform's local position on the pivot point each
// frame, so world queries see the UI where it is drawn; a Transform moved in between moves the
// rectangle with it (its anchoredPosition follows; if both were changed in one frame, the
// Transform wins). On a screen-overlay canvas world units are screen pixels.
//
// The parent's rectangle is its RectTransform's (a root canvas's covers the screen); a parent
// without one counts as an empty rectangle at its origin.
class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
  Vec2 pivot{0.5f, 0.5f};

  // The rectangle in its own space: the pivot at the origin, canvas units.
  Rect rect() const;
  // The parent's rectangle in the parent's own space.
  Rect parentRect() const;
  // The pivot's place in the parent's space (the Transform's local position).
  Vec2 localPivotPosition() const;

  // Anchors spread to the parent's edges, offsets zero: the rectangle fills its parent.
  void Stretch();
  // Sets sizeDelta so the rectangle is `size` with the current anchors.
  void SetSize(Vec2 size);

  // Corners in order bottom left, top left, top right, bottom right.
  std::array<Vec3, 4> GetLocalCorners() const;
  std::array<Vec3, 4> GetWorldCorners() const;
  std::array<Vec2, 4> GetScreenCorners() const;

  // Own space to screen pixels (origin at the bottom left), and to world units.
  Mat4 localToScreenMatrix() const;
  Mat4 localToWorldMatrix() const;
  // The canvas whose rectangle space this lies in (the nearest root canvas above), or null.
  Canvas* canvas() const;

  // Whether a screen point (pixels, bottom left origin) falls inside the rectangle. The left and
  // bottom edges are inside and the right and top ones are not, so neighbouring controls never
  // both claim a point. Screen points map through the rectangle's own canvas (pixels directly
  // on an overlay canvas, its camera on a camera canvas); `camera` is accepted for the familiar
  // call form and is not needed.
  bool ScreenPointInRectangle(Vec2 screenPoint, const Camera* camera = nullptr) const;
  // The screen point in the rectangle's own space; false when the rectangle is collapsed.
  bool ScreenPointToLocalPoint(Vec2 screenPoint, Vec2& local) const;

  // Keeps the Transform's local position on the pivot (see above). Done by the UI every frame;
  // the second form is given the parent's rectangle.
  void SyncTransform();
  void SyncTransform(const Rect& parent);
  // Own space to the root canvas's space, from the chain of rectangles.
  Mat4 localToCanvasMatrix() const;
  // The local matrix (pivot position, the Transform's rotation and scale) given the parent's
  // rectangle.
  Mat4 LocalMatrix(const Rect& parent) const;
  // rect() given the parent's rectangle; the second form ignores a canvas on the object.
  Rect RectIn(const Rect& parent) const;
  Rect AnchoredRectIn(const Rect& parent) const;

  void Fields(FieldVisitor& v) override;

 private:
  friend class UiSystem;

  // With `sync`, SyncTransform(parent) for an object known to carry no root canvas; then the
  // pivot's place in the parent's space (LocalMatrix(parent)'s x and y). One pass for the walk.
  Vec2 SyncBelowCanvas(const Rect& parent, bool sync);

  Vec2 syncedPosition_;
  uint32_t syncedChange_ = 0;
  bool synced_ = false;
};

}  // namespace engine
