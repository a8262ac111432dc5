#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Input;
}

namespace DIvade::UI::Carousel {

class CarouselManager;

// Turns the primary pointer (mouse button 0 or the first touch) into what the carousel needs:
// whether a drag is on, how far the pointer moved since the press (a fraction of the screen,
// times `sensibility`) and whether the press still counts as a tap. Only a press inside
// regionMouseDrag starts a drag; every release is reported to the carousel (UpMouse).
//
// Only releases of presses it saw go down count, so the tap that opens the carousel does not
// settle it. A card's tap must reach the carousel before this tracker's release of the same frame:
// the event system delivers control clicks before the frame's updates, so a card's button does.
class CarouselMouse : public engine::Component {
 public:
  engine::Ref<CarouselManager> carouselSelect;
  // The canvas's camera, for the region test when the canvas is not drawn as an overlay.
  engine::Ref<engine::Camera> UICam;
  float sensibility = 1;  // multiplier of the drag offset
  bool scrolling = false;
  // Drag length in screen fractions (after sensibility) above which the press is no tap.
  float maxOffsetBreakClick = 0.05f;
  engine::Vec2 offset_mouse;  // the drag × sensibility; kept after the release
  engine::Ref<engine::RectTransform> regionMouseDrag;

  bool IsBreakClick() const { return breakClick; }
  bool IsScrolling() const { return scrolling; }
  // At the last release the pointer had last moved upward.
  bool IsLastOrientation() const { return lastOrientation; }
  float GetOffsetX() const { return offset_mouse.x; }
  float GetOffsetY() const { return offset_mouse.y; }
  // Pixels, origin at the bottom left; 0 without input.
  float GetMousePositionX() const;
  float GetMousePositionY() const;
  void ResetOffset() { offset_mouse = {}; }
  bool MouseOnRegionClick();

  // A press: starts a drag when the carousel is shown and the pointer is inside the region.
  void MouseDown();
  // A release: the carousel settles its selection, the drag ends.
  void MouseUp();

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Input* input() const;
  engine::Vec2 PointerPosition() const;
  void RestoreMultiTouch();

  bool lastOrientation = false;
  bool breakClick = true;
  engine::Vec2 slider;               // x a fraction of screen width, y of screen height
  engine::Vec2 onClickDownPosition;  // pixels
  std::vector<float> trail;          // pointer heights: [0] the latest, [1] the one before
  bool multiTouchSwitch = false;     // multi-touch was switched off here; switch it back on
  bool pressSeen_ = false;           // the current press went down while this tracker ran
};

}  // namespace DIvade::UI::Carousel
