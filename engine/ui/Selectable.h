#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {

class Graphic;

// The tints a control gives its target graphic in each state (multiplied into its colour when
// it is drawn, times colorMultiplier).
struct ColorBlock {
  Color normalColor = Color::White();
  // While the pointer is over the control or the keyboard has selected it.
  Color highlightedColor = Color::White();
  Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
  Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
  float colorMultiplier = 1;

  void Fields(FieldVisitor& v) {
    v("normalColor", normalColor);
    v("highlightedColor", highlightedColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
    v("colorMultiplier", colorMultiplier);
  }
};

// One press as the event system tells a control of it. Positions in screen pixels, origin at
// the bottom left.
struct PointerEventData {
  int fingerId = 0;
  Vec2 position;
  Vec2 pressPosition;
};

// An arrow key (or d-pad direction) as the event system hands it to the selected control.
enum class MoveDirection { Left, Right, Up, Down };

// Base of the controls (Button, Slider, Toggle). The event system sends a control the presses
// that land on its object or on a graphic below it: PointerDown, then Drag each frame the finger
// moves, then PointerUp, and PointerClick when the finger is lifted over the same control. A
// control that is not interactable (or is switched off, or hidden) still takes the press, so
// nothing under it gets it, but does nothing with it.
//
// The keyboard reaches a control once the event system has selected it (see EventSystem): Enter,
// Space or the gamepad's A submit it (OnSubmit), and an arrow key is offered to it first
// (OnMoveKey) before it moves the selection.
class Selectable : public Component {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // tinted by state; the graphic on the same object if unset
  bool colorTint = true;       // off: the target graphic is left as it is
  ColorBlock colors;

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // A finger that went down on it is still down.
  bool isPressed() const { return pressCount_ > 0; }

  // The event system's calls.
  virtual void OnPointerDown(const PointerEventData& data);
  virtual void OnDrag(const PointerEventData& data);
  virtual void OnPointerUp(const PointerEventData& data);
  virtual void OnPointerClick(const PointerEventData& data);
  // Enter, Space or the gamepad's A while selected. Nothing by default.
  virtual void OnSubmit();
  // An arrow key while selected: true when the control used it (a slider's step), false to let
  // it move the selection to the next control that way.
  virtual bool OnMoveKey(MoveDirection direction);
  // The event system's keyboard selection is on it.
  bool isSelected() const;
  // The primary pointer rests over it (see EventSystem::hovered).
  bool isHovered() const;

  // Tints the target graphic for the current state (the UI does this before drawing, for every
  // control at once, so it reads the hovered and the selected control once and passes them).
  void ApplyTint(const Selectable* hovered, const Selectable* selected);

  void Fields(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int pressCount_ = 0;
};

}  // namespace engine
