#pragma once

#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerOverUi.h"
#include "engine/math/Vec2.h"

namespace engine {

class Graphic;
class Selectable;
class UiSystem;

// Routes presses to the controls, and answers whether a point is over the UI. Made with the
// UiSystem; it hands itself to Input (SetPointerOverUi), so finger notices carry `overUi`.
//
// In its BeginFrame (after Input's, which it must follow), for every finger:
//   - going down: the top-most graphic under it that takes rays (raycastTarget) is found in
//     drawing order, top first: hidden objects, switched-off graphics and canvases are not seen.
//     The press goes to the nearest enabled control on that graphic's object or above it
//     (OnPointerDown); a control that is not interactable swallows it; a graphic with no control
//     above it (a panel's background) swallows it too;
//   - held and moving: OnDrag to the control it went down on (sliders follow it);
//   - lifted: OnPointerUp, and OnPointerClick when the control under the lifting point is the
//     one it went down on (a press that starts on one button and ends on another clicks
//     neither). A finger the system cancels never clicks.
// Control callbacks run guarded: a throw is logged against the control and the loop goes on.
class EventSystem final : public EngineSystem, public PointerOverUi {
 public:
  EventSystem(Engine& engine, UiSystem& ui);

  // The current engine's event system, or null when it has no UI.
  static EventSystem* current();

  // Off: presses are not routed (the over-UI answers still are).
  bool sendEvents = true;

  // Whether the primary pointer (the mouse, or the first touch) is over a graphic that takes
  // rays; the mouse counts while it hovers too.
  bool IsPointerOverGameObject() const;
  // The same for a finger that is down (any other id: false), or for the mouse (id 0).
  bool IsPointerOverGameObject(int fingerId) const;
  bool IsOverUi(Vec2 screenPos, int fingerId) const override;

  // The control a finger that is down went down on, or null.
  Selectable* pressedControl(int fingerId) const;

  void BeginFrame(Engine& engine) override;

 private:
  struct Press {
    int finger;
    Ref<Selectable> target;
    Vec2 start;
  };

  static Selectable* HandlerFor(Graphic* graphic);
  Press* Find(int finger);

  Engine& engine_;
  UiSystem& ui_;
  std::vector<Press> presses_;
};

}  // namespace engine
