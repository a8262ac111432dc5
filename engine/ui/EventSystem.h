#pragma once

#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerOverUi.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Input;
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
//
// Keyboard navigation, after the presses: nothing is selected until Tab (or Shift+Tab) is
// pressed, which selects the next (previous) control in reading order — rows top to bottom, each
// left to right — among the enabled, shown, interactable controls, wrapping at the ends. While a
// control is selected:
//   - the arrow keys are the UI's: they no longer drive the "Horizontal"/"Vertical" axes (W, A,
//     S, D and gamepads still do); an arrow is offered to the control (a slider steps) and else
//     moves the selection to the nearest control that way;
//   - Enter, Space or the gamepad's A submit the control (a button clicks, a toggle flips); the
//     outline stays on it, or, when submitting hid it, moves to the control that took its
//     place (the other face of a two-faced switch), if there is one;
//   - a key the UI acts on is taken (Input::TakeKeyDown), so the game does not act on it too;
//   - a frame outline in highlightColor is drawn around it, over the UI.
// Navigation ends, and the arrows drive the axes again, when the pointer goes down anywhere, on
// Escape (taken: the game sees only the next one) or the gamepad's B, and when the selected control
// is hidden, switched off or made not interactable.
class EventSystem final : public EngineSystem, public PointerOverUi {
 public:
  EventSystem(Engine& engine, UiSystem& ui);

  // The engine's event system, or null when it has no UI.
  static EventSystem* current(const Engine& engine);

  // Off: presses and keys are not routed (the over-UI answers still are).
  bool sendEvents = true;
  // The selection outline: its colour, and its thickness and distance outside the control in
  // screen pixels.
  Color highlightColor{1.0f, 0.78f, 0.16f, 1.0f};
  float highlightThickness = 8;
  float highlightMargin = 6;

  // The control the keyboard has selected, or null.
  Selectable* selected() const;
  // Selects `control` (null: none), as Tab would; a control that cannot be selected clears it.
  void SetSelected(Selectable* control);
  // The controls Tab visits, in its order.
  std::vector<Selectable*> NavigableControls() const;

  // Whether the primary pointer (the mouse, or the first touch) is over a graphic that takes
  // rays; the mouse counts while it hovers too.
  bool IsPointerOverGameObject() const;
  // The same for a finger that is down (any other id: false), or for the mouse (id 0).
  bool IsPointerOverGameObject(int fingerId) const;
  bool IsOverUi(Vec2 screenPos, int fingerId) const override;

  // The interactable control under the primary pointer (the one a click there would reach), or
  // null; worked out each frame.
  Selectable* hovered() const { return hovered_.Get(); }

  // The control a finger that is down went down on, or null.
  Selectable* pressedControl(int fingerId) const;

  void BeginFrame(Engine& engine) override;
  void Draw(Engine& engine) override;

 private:
  struct Press {
    int finger;
    Ref<Selectable> target;
    Vec2 start;
  };

  static Selectable* HandlerFor(Graphic* graphic);
  static bool IsNavigable(const Selectable& control);
  Press* Find(int finger);
  void Navigate(Engine& engine, Input& input);
  void Step(int by);
  void MoveSelection(MoveDirection direction);
  // The first navigable control in Tab order whose rectangle holds the screen point, or null.
  Selectable* ControlAt(Vec2 point) const;

  Engine& engine_;
  UiSystem& ui_;
  std::vector<Press> presses_;
  Ref<Selectable> selected_;
  Ref<Selectable> hovered_;
};

}  // namespace engine
