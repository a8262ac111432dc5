/*
 * Works out where a UI rectangle lies from its anchors, its pivot and the chain of parents up to
 * the root canvas, whose rectangle is its size centred on the origin. RectOf and rect() call each
 * other up that chain, while ToCanvas gathers rectangle and matrix in a single walk; screen and
 * world queries put the canvas's own matrix in front of the result. SyncBelowCanvas writes the
 * pivot's point into the Transform, or takes a move made there back into anchoredPosition.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// A root canvas on the object, or null.
const Canvas* RootCanvasOn(const GameObject& object) {
  const auto* canvas = object.GetComponent<Canvas>();
  return canvas && canvas->isRootCanvas() ? canvas : nullptr;
}

Rect RectOf(const Transform* t) {
  if (!t) return {};
  if (const auto* rt = t->gameObject().GetComponent<RectTransform>()) return rt->rect();
  return {};
}

// The object's own space to its root canvas's space; with `rect`, also RectOf(&t), in the same
// walk up (each rectangle needs its parent's: asking RectOf at every level would walk the chain
// again from each level).
Mat4 ToCanvas(const Transform& t, Rect* rect) {
  const GameObject& object = t.gameObject();
  const auto* rt = object.GetComponent<RectTransform>();
  if (RootCanvasOn(object)) {
    // The empty parent passed here is not used: with a root canvas on the object, RectIn answers
    // from the canvas's size.
    if (rect) *rect = rt ? rt->RectIn({}) : Rect{};  // the canvas's own rectangle
    return Mat4::Identity();
  }
  const Transform* parent = t.parent();
  Rect parentRect;  // RectOf(parent)
  // The parent's rectangle is requested only when this object has a RectTransform to place in it.
  const Mat4 parentMatrix =
      parent ? ToCanvas(*parent, rt ? &parentRect : nullptr) : Mat4::Identity();
  if (rt) {
    if (rect) *rect = rt->AnchoredRectIn(parentRect);
    return parentMatrix * rt->LocalMatrix(parentRect);
  }
  // Without a RectTransform the object counts as an empty rectangle and is placed by its plain
  // Transform.
  if (rect) *rect = {};
  return parentMatrix * Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
}

}  // namespace

Rect RectTransform::RectIn(const Rect& parent) const {
  if (const Canvas* canvas = RootCanvasOn(gameObject())) {
    const Vec2 size = canvas->size();
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
  }
  return AnchoredRectIn(parent);
}

Rect RectTransform::AnchoredRectIn(const Rect& parent) const {
  // Anchors 0 and 1 in a parent 400 wide with sizeDelta.x -40 give a width of 360. Own space has
  // the pivot at the origin, so with pivot 0.5 the left edge lies at -180.
  const Vec2 size = Vec2::Scale(parent.size(), anchorMax - anchorMin) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::parentRect() const {
  return RectOf(transform().parent());
}

Rect RectTransform::rect() const {
  return RectIn(parentRect());
}

Vec2 RectTransform::localPivotPosition() const {
  const Rect parent = parentRect();
  // The anchor point lies the pivot's fraction of the way across the anchor box: anchors 0.2 and
  // 0.6 with pivot 0.5 give 0.4 of the parent's size.
  const Vec2 anchor = anchorMin + Vec2::Scale(anchorMax - anchorMin, pivot);
  return parent.min() + Vec2::Scale(parent.size(), anchor) + anchoredPosition;
}

Mat4 RectTransform::LocalMatrix(const Rect& parent) const {
  // Places the same point as localPivotPosition, but from a given rectangle, so no walk up the
  // parents is needed. The depth is still the Transform's own z.
  const Vec2 anchor = anchorMin + Vec2::Scale(anchorMax - anchorMin, pivot);
  const Vec2 p = parent.min() + Vec2::Scale(parent.size(), anchor) + anchoredPosition;
  const Transform& t = transform();
  const Quat r = t.localRotation();
  const Vec3 s = t.localScale();
  // Most UI objects are neither turned nor scaled: skip the rotation matrix.
  if (r.x == 0 && r.y == 0 && r.z == 0 && s == Vec3(1, 1, 1))
    return Mat4::Translation({p.x, p.y, t.localPosition().z});
  return Mat4::TRS({p.x, p.y, t.localPosition().z}, r, s);
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {};
  sizeDelta = {};
}

void RectTransform::SetSize(Vec2 size) {
  // Solves AnchoredRectIn for sizeDelta: a width of 300 in a parent 400 wide with anchors 0 and 1
  // stores -100. The result holds for the parent's present size only; stretched anchors let the
  // rectangle follow later changes.
  sizeDelta = size - Vec2::Scale(parentRect().size(), anchorMax - anchorMin);
}

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vec3(r.xMin(), r.yMin(), 0), Vec3(r.xMin(), r.yMax(), 0), Vec3(r.xMax(), r.yMax(), 0),
          Vec3(r.xMax(), r.yMin(), 0)};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  std::array<Vec3, 4> corners = GetLocalCorners();
  const Mat4 m = localToWorldMatrix();
  for (Vec3& c : corners) c = m.MultiplyPoint3x4(c);
  return corners;
}

std::array<Vec2, 4> RectTransform::GetScreenCorners() const {
  const std::array<Vec3, 4> local = GetLocalCorners();
  const Mat4 m = localToScreenMatrix();
  std::array<Vec2, 4> corners;
  for (size_t i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint3x4(local[i]).XY();
  return corners;
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  // The walk goes on to the top and overwrites `found`, so a canvas higher up replaces a nested
  // one.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

Mat4 RectTransform::localToCanvasMatrix() const {
  return ToCanvas(transform(), nullptr);
}

Mat4 RectTransform::localToScreenMatrix() const {
  const Canvas* c = canvas();
  // With no canvas above, the Transform's world matrix stands in for the screen matrix.
  if (!c) return transform().localToWorldMatrix();
  return c->canvasToScreen() * localToCanvasMatrix();
}

Mat4 RectTransform::localToWorldMatrix() const {
  const Canvas* c = canvas();
  if (!c) return transform().localToWorldMatrix();
  return c->canvasToWorld() * localToCanvasMatrix();
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screenPoint, Vec2& local) const {
  return ScreenToPlane(localToScreenMatrix(), screenPoint, local);
}

bool RectTransform::ScreenPointInRectangle(Vec2 screenPoint, const Camera*) const {
  Vec2 local;
  // The order matters: `local` is only meaningful once the first call has returned true.
  return ScreenPointToLocalPoint(screenPoint, local) && rect().Contains(local);
}

void RectTransform::SyncTransform() {
  SyncTransform(parentRect());
}

void RectTransform::SyncTransform(const Rect& parent) {
  if (RootCanvasOn(gameObject())) return;  // the canvas places itself
  SyncBelowCanvas(parent, true);
}

// The position is held twice, and the last written point with its change count tells which side
// moved. With the reference at 100 and anchoredPosition 20 the Transform gets 120; if it is then
// moved to 150, anchoredPosition becomes 50. Before the first sync there is nothing to compare
// with, so anchoredPosition wins whatever the Transform holds. Without `sync` the point is only
// computed and neither side is written.
Vec2 RectTransform::SyncBelowCanvas(const Rect& parent, bool sync) {
  const Vec2 anchor = anchorMin + Vec2::Scale(anchorMax - anchorMin, pivot);
  const Vec2 reference = parent.min() + Vec2::Scale(parent.size(), anchor);
  if (!sync) return reference + anchoredPosition;
  Transform& t = transform();
  const Vec3 local = t.localPosition();
  // The Transform's position was changed since the last sync (a move, a re-parenting that kept
  // the world placement): it wins. A change of its scale or rotation alone leaves the position.
  if (synced_ && t.changeCount() != syncedChange_ &&
      (local.x != syncedPosition_.x || local.y != syncedPosition_.y))
    anchoredPosition = local.XY() - reference;
  const Vec2 p = reference + anchoredPosition;
  if (local.x != p.x || local.y != p.y) t.SetLocalPosition({p.x, p.y, local.z});
  syncedPosition_ = p;
  // Read after the write above, so that this sync's own move is not counted as a change from
  // outside at the next one.
  syncedChange_ = t.changeCount();
  synced_ = true;
  return p;
}

void RectTransform::Fields(FieldVisitor& v) {
  v("anchorMin", anchorMin);
  v("anchorMax", anchorMax);
  v("anchoredPosition", anchoredPosition);
  v("sizeDelta", sizeDelta);
  v("pivot", pivot);
}

}  // namespace engine
