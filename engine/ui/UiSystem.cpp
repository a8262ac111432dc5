/*
 * Places every active canvas's graphics on screen, once a frame to draw them and on demand to find
 * the one under a point. Draw, Raycast and the fallback of HoverRaycast share one recursive walk,
 * which passes each enabled graphic to a callback with its matrix and rectangle. Drawing appends
 * the transformed vertices to an open batch that Flush hands to the renderer, and may also record
 * the raycast targets. HoverRaycast reads that record on the following frame, with drawnFrame_
 * telling whether it still holds.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// parent × Translation(t) without the full product: only the last column changes.
Mat4 Translated(const Mat4& parent, Vec3 t) {
  Mat4 m = parent;
  for (int row = 0; row < 4; ++row)
    m.at(row, 3) = parent.at(row, 0) * t.x + parent.at(row, 1) * t.y + parent.at(row, 2) * t.z +
                   parent.at(row, 3);
  return m;
}

// Compares exactly, so a nearly identity matrix takes the full product. The translation column is
// not tested, as Translated handles it.
bool IsTranslation(const Mat4& m) {
  return m.at(0, 0) == 1 && m.at(1, 1) == 1 && m.at(2, 2) == 1 && m.at(0, 1) == 0 &&
         m.at(0, 2) == 0 && m.at(1, 0) == 0 && m.at(1, 2) == 0 && m.at(2, 0) == 0 &&
         m.at(2, 1) == 0 && m.at(3, 0) == 0 && m.at(3, 1) == 0 && m.at(3, 2) == 0;
}

}  // namespace

// Cramer's rule on the upper-left 2 × 2 part. With a = d = 2, b = c = 0 and offset (100, 50),
// screen point (110, 70) gives det 4, dx 10, dy 20 and local (5, 10). `local` is left untouched
// when the result is false.
bool ScreenToPlane(const Mat4& toScreen, Vec2 screen, Vec2& local) {
  // screen = A · local + t for points of the local z = 0 plane; solve the 2 × 2 system.
  const float a = toScreen.at(0, 0), b = toScreen.at(0, 1);
  const float c = toScreen.at(1, 0), d = toScreen.at(1, 1);
  const float det = a * d - b * c;
  if (det == 0) return false;
  const float dx = screen.x - toScreen.at(0, 3), dy = screen.y - toScreen.at(1, 3);
  local = {(d * dx - b * dy) / det, (a * dy - c * dx) / det};
  return true;
}

bool UiSystem::IsGraphicType(const Component& c) {
  const ComponentType* type = &c.type();
  // The top 8 bits of the 64-bit product give an index from 0 to 255, matching the table's 256
  // entries.
  KnownType& slot =
      graphicTable_[(reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 56];
  if (slot.type == type) return slot.graphic;
  auto it = std::find_if(graphicTypes_.begin(), graphicTypes_.end(),
                         [&](const KnownType& k) { return k.type == type; });
  if (it == graphicTypes_.end())
    it = graphicTypes_.insert(graphicTypes_.end(),
                              {type, dynamic_cast<const Graphic*>(&c) != nullptr});
  // The latest type asked about takes the slot. Two types sharing one evict each other, but the
  // list remembers both, so neither needs a second dynamic_cast.
  slot = *it;
  return slot.graphic;
}

UiSystem& UiSystem::Of(Engine& engine) {
  if (auto* ui = engine.GetSystem<UiSystem>()) return *ui;
  // The UiSystem is added first because the EventSystem is built with a reference to it. Later
  // calls return at the first line, so this wiring happens once.
  auto& ui = engine.AddSystem<UiSystem>(engine);
  ui.events_ = &engine.AddSystem<EventSystem>(engine, ui);
  if (auto* input = engine.GetSystem<Input>()) input->SetPointerOverUi(ui.events_);
  return ui;
}

UiSystem::UiSystem(Engine& engine)
    : engine_(engine), renderAtStart_(engine.GetSystem<RenderSystem>() != nullptr) {}

UiSystem::~UiSystem() = default;

void UiSystem::AddCanvas(Canvas& canvas) {
  // Invalidates the recorded targets, so the next hover walks the canvases as they now are.
  drawnFrame_ = -1;
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
    canvases_.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  drawnFrame_ = -1;
  std::erase(canvases_, &canvas);
  // sorted_ outlives the call that filled it, so the pointer has to go from both lists.
  std::erase(sorted_, &canvas);
}

void UiSystem::AddSelectable(Selectable& selectable) {
  if (std::find(selectables_.begin(), selectables_.end(), &selectable) == selectables_.end())
    selectables_.push_back(&selectable);
}

void UiSystem::RemoveSelectable(Selectable& selectable) {
  std::erase(selectables_, &selectable);
}

// Refills one shared buffer and returns a reference to it, so the result changes with the next
// call.
const std::vector<Canvas*>& UiSystem::SortedCanvases() {
  sorted_.clear();
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) sorted_.push_back(c);
  std::sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
    const bool aOverlay = a->drawingCamera() == nullptr, bOverlay = b->drawingCamera() == nullptr;
    // The kind outranks sortingOrder: an overlay canvas at -5 still comes after a camera canvas at
    // 100.
    if (aOverlay != bOverlay) return bOverlay;  // camera canvases first
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    // std::sort is not stable, so the serial settles ties and keeps equal canvases from swapping
    // between frames.
    return a->creationSerial() < b->creationSerial();
  });
  return sorted_;
}

// Depth-first step of the walk: it works out this object's matrix and rectangle, reports its own
// graphics, then recurses into active children with both as their parent's. Reporting before
// recursing is what puts children over their parents.
template <class F>
void UiSystem::WalkObject(GameObject& object, const Mat4& parentToScreen, const Rect& parentRect,
                          bool root, bool sync, F& fn) {
  // One look at the components, by their type records (cheaper than casts): this runs for
  // every object of every canvas in each draw and each ray.
  // Type records describe the code, the same for every engine.
  static const ComponentType* const rectType = &ComponentTypeOf<RectTransform>();
  static const ComponentType* const canvasType = &ComponentTypeOf<Canvas>();
  RectTransform* rt = nullptr;
  const Canvas* nested = nullptr;
  for (const auto& c : object.components()) {
    if (&c->type() == rectType) rt = static_cast<RectTransform*>(c.get());
    if (&c->type() == canvasType) nested = static_cast<const Canvas*>(c.get());
  }
  Mat4 toScreen;
  Rect rect;
  if (root) {
    // The root takes the canvas matrix as it is; its own Transform is not multiplied in.
    toScreen = parentToScreen;
    rect = rt ? rt->RectIn(parentRect) : Rect{};
  } else {
    // A switched-off canvas below the root hides its tree.
    if (nested && !nested->enabled()) return;
    if (rt) {
      // rt->LocalMatrix(parentRect) after rt->SyncTransform(parentRect), in one pass: below the
      // root no canvas is a root one.
      const Vec2 p = rt->SyncBelowCanvas(parentRect, sync);
      const Transform& t = object.transform();
      const Quat r = t.localRotation();
      const Vec3 s = t.localScale();
      const Vec3 pivot{p.x, p.y, t.localPosition().z};
      if (r.x == 0 && r.y == 0 && r.z == 0 && s == Vec3(1, 1, 1)) {
        toScreen = Translated(parentToScreen, pivot);
      } else {
        const Mat4 local = Mat4::TRS(pivot, r, s);
        toScreen =
            IsTranslation(local) ? Translated(parentToScreen, pivot) : parentToScreen * local;
      }
      rect = rt->AnchoredRectIn(parentRect);
    } else {
      const Transform& t = object.transform();
      // Without a RectTransform the object's plain Transform applies and `rect` stays default, so
      // its children are laid out against that default rectangle.
      toScreen = parentToScreen * Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    }
  }
  // By index: a rebuild (a mesh effect) may add components or children.
  const auto& components = object.components();
  for (size_t i = 0; i < components.size(); ++i) {
    const ComponentType* type = &components[i]->type();
    // The exact type checks skip the two commonest non-graphics before the table lookup, whose yes
    // is what makes the static_cast below valid.
    if (type == rectType || type == canvasType || !IsGraphicType(*components[i])) continue;
    auto* g = static_cast<Graphic*>(components[i].get());
    if (g->enabled()) fn(*g, toScreen, rect);
  }
  const auto& children = object.transform().children();
  for (size_t i = 0; i < children.size(); ++i) {
    GameObject& child = children[i]->gameObject();
    if (child.activeSelf()) WalkObject(child, toScreen, rect, false, sync, fn);
  }
}

template <class F>
void UiSystem::Walk(Canvas& canvas, bool sync, F&& fn) {
  const Mat4 toScreen = canvas.canvasToScreen();
  WalkObject(canvas.gameObject(), toScreen, Rect{}, true, sync, fn);
}

Graphic* UiSystem::Raycast(Vec2 screenPoint) {
  const std::vector<Canvas*>& canvases = SortedCanvases();
  // Canvases are tried from the top down, and the first with a hit ends the search. Inside a
  // canvas the walk runs bottom up, so later hits overwrite earlier ones.
  for (size_t i = canvases.size(); i-- > 0;) {
    Graphic* hit = nullptr;  // the last hit in drawing order is the top-most
    Walk(*canvases[i], false, [&](Graphic& g, const Mat4& toScreen, const Rect& rect) {
      Vec2 local;
      if (g.raycastTarget && ScreenToPlane(toScreen, screenPoint, local) && rect.Contains(local))
        hit = &g;
    });
    if (hit) return hit;
  }
  return nullptr;
}

Graphic* UiSystem::HoverRaycast(Vec2 screenPoint) {
  // The record serves only the frame right after its Draw: one made at frame 41 is used at frame
  // 42 and at no other.
  if (drawnFrame_ < 0 || drawnFrame_ + 1 != engine_.time().frameCount) return Raycast(screenPoint);
  for (size_t i = drawnTargets_.size(); i-- > 0;) {
    const DrawnTarget& t = drawnTargets_[i];
    // The same solve as ScreenToPlane, on the six stored matrix numbers.
    const float det = t.a * t.d - t.b * t.c;
    if (det == 0) continue;
    const float dx = screenPoint.x - t.x, dy = screenPoint.y - t.y;
    const Vec2 local{(t.d * dx - t.b * dy) / det, (t.a * dy - t.c * dx) / det};
    if (!t.rect.Contains(local)) continue;
    // The top-most hit as drawn; if it went away after the draw, the drawn list is not to be
    // trusted for what lies under it.
    Graphic* g = t.graphic.Get();
    if (g && g->raycastTarget && g->isActiveAndEnabled()) return g;
    return Raycast(screenPoint);
  }
  return nullptr;
}

void UiSystem::NoteTarget(Graphic& graphic, const Mat4& m, const Rect& rect) {
  // Positional initialisation: the order must match DrawnTarget's fields, the 2 × 2 part by rows
  // and then the offset.
  drawnTargets_.push_back(
      {&graphic, m.at(0, 0), m.at(0, 1), m.at(1, 0), m.at(1, 1), m.at(0, 3), m.at(1, 3), rect});
}

void UiSystem::Draw(Engine& engine) {
  // Layout, meshes and tints only show: without presentation the last ones drawn stay.
  if (!engine.presentation()) return;
  render_ = engine.GetSystem<RenderSystem>();
  // Text shown at half its layout size or less keeps its glyphs at half size, as pictures are.
  FontLibrary::Of(engine).SetHalfSize(render_ && render_->halfSize());
  if (render_ && !renderAtStart_ && !warnedOrder_) {
    Log::Warning(
        "the UI was set up before the RenderSystem, so the world is drawn over it: add the "
        "RenderSystem before the first canvas");
    warnedOrder_ = true;
  }
  const Selectable* hovered = events_ ? events_->hovered() : nullptr;
  const Selectable* selected = events_ ? events_->selected() : nullptr;
  // Tints are applied before the walk, in which Append reads each graphic's tint().
  for (size_t i = 0; i < selectables_.size(); ++i) selectables_[i]->ApplyTint(hovered, selected);
  graphics_ = rebuilds_ = batches_ = 0;
  drawnTargets_.clear();
  // Only a pointer on the screen is hovering; with none, the hover asks nothing of this draw.
  const Input* input = engine.GetSystem<Input>();
  const bool noteTargets = input && input->hasPointerPosition();
  const std::vector<Canvas*>& canvases = SortedCanvases();
  for (size_t i = 0; i < canvases.size(); ++i) {
    Canvas& canvas = *canvases[i];
    // WalkObject syncs only rectangles below the root, so the root canvas is synced here, before
    // its matrix is read.
    canvas.SyncTransform();
    const float scale = canvas.scaleFactor();
    Walk(canvas, true, [&](Graphic& g, const Mat4& toScreen, const Rect& rect) {
      ++graphics_;
      // The mesh is brought up to date before Append copies it.
      if (g.UpdateMesh(rect, scale)) ++rebuilds_;
      if (render_) Append(g, toScreen);
      if (noteTargets && g.raycastTarget) NoteTarget(g, toScreen, rect);
    });
  }
  // With no targets noted the list is empty, which HoverRaycast would read as nothing under the
  // pointer; -1 sends it to Raycast instead.
  drawnFrame_ = noteTargets ? engine.time().frameCount : -1;
  // Append flushes only on a texture change, so the last batch is still open here.
  Flush();
  // Drops the shared ownership, so a texture is not kept alive between frames by the last batch.
  batchTexture_.reset();
  lastGraphics_ = graphics_;
  lastRebuilds_ = rebuilds_;
  lastBatches_ = batches_;
}

void UiSystem::Append(Graphic& graphic, const Mat4& toScreen) {
  const UiMesh& mesh = graphic.mesh();
  // Returning before the texture check keeps an empty graphic from splitting a batch.
  if (mesh.indices().empty()) return;
  const std::shared_ptr<Texture>& texture = graphic.mainTexture();
  // Only neighbours merge, since drawing order must hold: textures A, A, B, A make three batches.
  // batchOpen_ is separate from the texture, so a null texture can form a batch too.
  if (batchOpen_ && texture != batchTexture_) Flush();
  if (!batchOpen_) {
    batchTexture_ = texture;
    batchOpen_ = true;
  }
  // Mesh indices start at 0 for each graphic, so they are shifted past the vertices already
  // batched: after 8 vertices, triangle (2, 3, 0) becomes (10, 11, 8).
  const int base = static_cast<int>(vertices_.size());
  const Color tint = graphic.tint();
  const bool plain = tint == Color::White();
  for (const UiVertex& v : mesh.vertices()) {
    // Vertices are stored in screen pixels, which lets graphics with different matrices share one
    // batch.
    const Vec3 p = toScreen.MultiplyPoint3x4(v.position);
    vertices_.push_back({{p.x, p.y}, plain ? v.color : Color32(v.color.ToColor() * tint), v.uv});
  }
  for (int index : mesh.indices()) indices_.push_back(base + index);
}

void UiSystem::Flush() {
  if (batchOpen_ && render_ && !indices_.empty()) {
    render_->DrawScreenTriangles(engine_, batchTexture_, vertices_, indices_);
    ++batches_;
  }
  // clear() keeps the capacity, so later batches reuse the memory.
  vertices_.clear();
  indices_.clear();
  batchOpen_ = false;
}

}  // namespace engine
