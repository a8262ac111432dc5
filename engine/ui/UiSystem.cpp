#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

UiSystem& UiSystem::Of(Engine& engine) {
  if (auto* ui = engine.GetSystem<UiSystem>()) return *ui;
  auto& ui = engine.AddSystem<UiSystem>(engine);
  ui.events_ = &engine.AddSystem<EventSystem>(engine, ui);
  if (auto* input = engine.GetSystem<Input>()) input->SetPointerOverUi(ui.events_);
  return ui;
}

UiSystem::UiSystem(Engine& engine)
    : engine_(engine), renderAtStart_(engine.GetSystem<RenderSystem>() != nullptr) {}

UiSystem::~UiSystem() = default;

void UiSystem::AddCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
    canvases_.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  std::erase(canvases_, &canvas);
  std::erase(sorted_, &canvas);
}

void UiSystem::AddSelectable(Selectable& selectable) {
  if (std::find(selectables_.begin(), selectables_.end(), &selectable) == selectables_.end())
    selectables_.push_back(&selectable);
}

void UiSystem::RemoveSelectable(Selectable& selectable) {
  std::erase(selectables_, &selectable);
}

const std::vector<Canvas*>& UiSystem::SortedCanvases() {
  sorted_.clear();
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) sorted_.push_back(c);
  std::sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
    const bool aOverlay = a->drawingCamera() == nullptr, bOverlay = b->drawingCamera() == nullptr;
    if (aOverlay != bOverlay) return bOverlay;  // camera canvases first
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->creationSerial() < b->creationSerial();
  });
  return sorted_;
}

template <class F>
void UiSystem::WalkObject(GameObject& object, const Mat4& parentToScreen, const Rect& parentRect,
                          bool root, bool sync, F& fn) {
  Mat4 toScreen;
  Rect rect;
  auto* rt = object.GetComponent<RectTransform>();
  if (root) {
    toScreen = parentToScreen;
    rect = rt ? rt->RectIn(parentRect) : Rect{};
  } else {
    // A switched-off canvas below the root hides its tree.
    if (const auto* nested = object.GetComponent<Canvas>(); nested && !nested->enabled()) return;
    if (rt) {
      if (sync) rt->SyncTransform(parentRect);
      toScreen = parentToScreen * rt->LocalMatrix(parentRect);
      rect = rt->RectIn(parentRect);
    } else {
      const Transform& t = object.transform();
      toScreen = parentToScreen * Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    }
  }
  // By index: a rebuild (a mesh effect) may add components or children.
  const auto& components = object.components();
  for (size_t i = 0; i < components.size(); ++i)
    if (auto* g = dynamic_cast<Graphic*>(components[i].get()); g && g->enabled())
      fn(*g, toScreen, rect);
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
  for (size_t i = canvases.size(); i-- > 0;) {
    Graphic* hit = nullptr;  // the last hit in drawing order is the top-most
    Walk(*canvases[i], false, [&](Graphic& g, const Mat4& toScreen, const Rect& rect) {
      if (!g.raycastTarget) return;
      if (toScreen.Determinant() == 0) return;
      const Vec2 local =
          toScreen.Inverse().MultiplyPoint3x4({screenPoint.x, screenPoint.y, 0}).XY();
      if (rect.Contains(local)) hit = &g;
    });
    if (hit) return hit;
  }
  return nullptr;
}

void UiSystem::Draw(Engine& engine) {
  render_ = engine.GetSystem<RenderSystem>();
  if (render_ && !renderAtStart_ && !warnedOrder_) {
    Log::Warning(
        "the UI was set up before the RenderSystem, so the world is drawn over it: add the "
        "RenderSystem before the first canvas");
    warnedOrder_ = true;
  }
  for (size_t i = 0; i < selectables_.size(); ++i) selectables_[i]->ApplyTint();
  graphics_ = rebuilds_ = batches_ = 0;
  const std::vector<Canvas*>& canvases = SortedCanvases();
  for (size_t i = 0; i < canvases.size(); ++i) {
    Canvas& canvas = *canvases[i];
    canvas.SyncTransform();
    const float scale = canvas.scaleFactor();
    Walk(canvas, true, [&](Graphic& g, const Mat4& toScreen, const Rect& rect) {
      ++graphics_;
      if (g.UpdateMesh(rect, scale)) ++rebuilds_;
      if (render_) Append(g, toScreen);
    });
  }
  Flush();
  batchTexture_.reset();
  lastGraphics_ = graphics_;
  lastRebuilds_ = rebuilds_;
  lastBatches_ = batches_;
}

void UiSystem::Append(Graphic& graphic, const Mat4& toScreen) {
  const UiMesh& mesh = graphic.mesh();
  if (mesh.indices().empty()) return;
  const std::shared_ptr<Texture>& texture = graphic.mainTexture();
  if (batchOpen_ && texture != batchTexture_) Flush();
  if (!batchOpen_) {
    batchTexture_ = texture;
    batchOpen_ = true;
  }
  const int base = static_cast<int>(vertices_.size());
  const Color tint = graphic.tint();
  const bool plain = tint == Color::White();
  for (const UiVertex& v : mesh.vertices()) {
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
  vertices_.clear();
  indices_.clear();
  batchOpen_ = false;
}

}  // namespace engine
