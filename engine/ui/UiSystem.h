#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/render/DrawVertex.h"

namespace engine {

class Canvas;
class Component;
struct ComponentType;
class EventSystem;
class GameObject;
class Graphic;
class RenderSystem;
class Selectable;
class Texture;

// The point of a graphic's own z = 0 plane (its rectangle's plane) that `toScreen` maps onto a
// screen point; false when the plane is seen edge on or collapsed.
bool ScreenToPlane(const Mat4& toScreen, Vec2 screen, Vec2& local);

// The UI service: knows the canvases and controls, keeps the rectangle transforms' Transforms in
// step, rebuilds the meshes that changed and draws every canvas over the world, in its Draw hook
// (so it must come after the RenderSystem: it is made on first use, when the first canvas wakes,
// which in the game is after the drawing service is set up; a warning says so otherwise).
//
// Drawing order: camera canvases, then overlay canvases, each kind by sortingOrder and then the
// order they were made; inside a canvas, depth first in hierarchy order, so later siblings draw
// over earlier ones and children over their parents. Hidden objects and switched-off graphics
// are skipped. Consecutive graphics with the same texture go to the renderer as one batch; the
// buffers are kept between frames.
class UiSystem final : public EngineSystem {
 public:
  // The engine's UI service, made (with its EventSystem) on first use.
  static UiSystem& Of(Engine& engine);

  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void Draw(Engine& engine) override;
  void BeforeSceneLoad(Engine&) override { drawnFrame_ = -1; }

  // Root canvases that are active and enabled, in drawing order (bottom first).
  const std::vector<Canvas*>& SortedCanvases();
  // The top-most enabled graphic with raycastTarget under a screen point (pixels, origin at the
  // bottom left), or null.
  Graphic* Raycast(Vec2 screenPoint);
  // The same answer for the pointer's hover, read from where the last frame's Draw placed the
  // graphics instead of walking every canvas again (the hover is asked every frame). Falls back
  // to Raycast when the last frame drew nothing (a first frame, a scene load, a canvas added or
  // removed since) or its top hit is gone or hidden since.
  Graphic* HoverRaycast(Vec2 screenPoint);
  EventSystem& events() const { return *events_; }

  // Registration, by the components themselves.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  void AddSelectable(Selectable& selectable);
  void RemoveSelectable(Selectable& selectable);

  // Figures of the last Draw.
  int lastFrameGraphics() const { return lastGraphics_; }
  int lastFrameRebuilds() const { return lastRebuilds_; }
  int lastFrameBatches() const { return lastBatches_; }

 private:
  // Calls fn(graphic, toScreen, rect) for every enabled graphic under the canvas, in drawing
  // order, with its own space to screen pixels and its rectangle; `sync` also keeps the
  // rectangles' Transforms in step.
  template <class F>
  void Walk(Canvas& canvas, bool sync, F&& fn);
  template <class F>
  void WalkObject(GameObject& object, const Mat4& parentToScreen, const Rect& parentRect, bool root,
                  bool sync, F& fn);

  // Whether components of this type are graphics, remembered per type: a cast per component per
  // walk costs more than the rest of the walk. Answers are kept in a list and, for the walk, in a
  // small table indexed by a hash of the type record's address (a collision falls back to the
  // list).
  bool IsGraphicType(const Component& c);

  void Append(Graphic& graphic, const Mat4& toScreen);
  void NoteTarget(Graphic& graphic, const Mat4& toScreen, const Rect& rect);
  void Flush();

  struct KnownType {
    const ComponentType* type = nullptr;
    bool graphic = false;
  };
  std::array<KnownType, 256> graphicTable_{};
  std::vector<KnownType> graphicTypes_;

  Engine& engine_;
  EventSystem* events_ = nullptr;
  bool renderAtStart_ = false;
  bool warnedOrder_ = false;
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> sorted_;
  std::vector<Selectable*> selectables_;

  // The raycast targets of the last Draw, in drawing order: the part of each one's own space to
  // screen matrix that ScreenToPlane reads, and its rectangle.
  struct DrawnTarget {
    Ref<Graphic> graphic;
    float a, b, c, d, x, y;  // screen = (a b; c d) · local + (x, y)
    Rect rect;
  };
  std::vector<DrawnTarget> drawnTargets_;
  int64_t drawnFrame_ = -1;  // the frame count of that Draw; -1: none to trust

  RenderSystem* render_ = nullptr;  // during Draw
  std::shared_ptr<Texture> batchTexture_;
  bool batchOpen_ = false;
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
  int lastGraphics_ = 0;
  int lastRebuilds_ = 0;
  int lastBatches_ = 0;
  int graphics_ = 0;
  int rebuilds_ = 0;
  int batches_ = 0;
};

}  // namespace engine
