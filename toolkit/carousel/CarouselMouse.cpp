/*
 * Polls the input system once a frame and drives a press, drag and release cycle from it.
 * MouseDown stores the press point and opens the drag, Update measures the pointer against that
 * point, and MouseUp reports to the carousel before closing the drag. scrolling gates the
 * measuring, and breakClick says whether the press has stopped being a tap. Hiding the component
 * ends a drag without a report to the carousel.
 */
#include "toolkit/carousel/CarouselMouse.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "toolkit/carousel/CarouselManager.h"

namespace DIvade::UI::Carousel {

engine::Input* CarouselMouse::input() const {
  return engine().GetSystem<engine::Input>();
}

engine::Vec2 CarouselMouse::PointerPosition() const {
  const engine::Input* in = input();
  return in ? in->mousePosition() : engine::Vec2{};
}

float CarouselMouse::GetMousePositionX() const {
  return PointerPosition().x;
}

float CarouselMouse::GetMousePositionY() const {
  return PointerPosition().y;
}

bool CarouselMouse::MouseOnRegionClick() {
  // An overlay canvas is drawn straight in screen pixels, so the region test takes no camera for
  // it; other modes pass UICam to map the pointer.
  const bool overlay = carouselSelect->GetCanvas().rootCanvas()->renderMode ==
                       engine::CanvasRenderMode::ScreenSpaceOverlay;
  return regionMouseDrag->ScreenPointInRectangle(PointerPosition(),
                                                 overlay ? nullptr : UICam.Get());
}

void CarouselMouse::Start() {
  trail.assign(2, 0.0f);
  breakClick = true;
  // One finger drives the strip; a second one would jump the primary pointer.
  if (engine::Input* in = input(); in && in->multiTouchEnabled()) {
    in->SetMultiTouchEnabled(false);
    // Set only when multi-touch was found on, so RestoreMultiTouch does not turn on what was
    // already off.
    multiTouchSwitch = true;
  }
}

void CarouselMouse::Update() {
  const engine::Input* in = input();
  if (!in) return;
  if (in->GetMouseButtonDown(0)) {
    // Set for a press anywhere, even outside the region, so its release still reaches UpMouse
    // though no drag began.
    pressSeen_ = true;
    MouseDown();
  }
  // A release whose press came before the tracker ran (the tap that opened the carousel's panel)
  // would settle the selection before the strip got there.
  if (in->GetMouseButtonUp(0) && pressSeen_) {
    pressSeen_ = false;
    MouseUp();
  }
  if (!scrolling) return;

  const engine::Vec2 pointer = in->mousePosition();
  const engine::Screen& screen = engine().screen();
  slider = {(pointer.x - onClickDownPosition.x) / static_cast<float>(screen.width),
            (pointer.y - onClickDownPosition.y) / static_cast<float>(screen.height)};
  offset_mouse = slider * sensibility;
  // Heights are recorded only when they change, so resting the pointer keeps the last movement:
  // 100, 120, 120 leaves 120 and 100.
  if (trail.size() == 2 && pointer.y != trail[0]) {
    trail[1] = trail[0];
    trail[0] = pointer.y;
  }
  // Latches until the next press, so dragging back to the start does not make it a tap again. With
  // sensibility 1, a limit of 0.05 and a screen 1000 pixels high, 40 pixels straight up (0.04) is
  // still a tap and 60 (0.06) is not.
  if (!breakClick && offset_mouse.Magnitude() > maxOffsetBreakClick) breakClick = true;
}

void CarouselMouse::MouseDown() {
  if (!carouselSelect->gameObject().activeInHierarchy() || !MouseOnRegionClick()) return;
  onClickDownPosition = PointerPosition();
  trail.assign(2, onClickDownPosition.y);
  breakClick = false;
  scrolling = true;
}

void CarouselMouse::MouseUp() {
  // Runs first, while scrolling, breakClick and the offsets still describe the drag for the
  // carousel to read.
  carouselSelect->UpMouse();
  scrolling = false;
  lastOrientation = trail.size() == 2 && trail[1] < PointerPosition().y;
  slider = {};
  breakClick = true;
}

void CarouselMouse::RestoreMultiTouch() {
  if (!multiTouchSwitch) return;
  if (engine::Input* in = input()) in->SetMultiTouchEnabled(true);
}

void CarouselMouse::OnDisable() {
  RestoreMultiTouch();
  // Hidden mid-press: the press is forgotten, so showing the carousel again finds it at rest.
  pressSeen_ = false;
  scrolling = false;
  breakClick = true;
  slider = {};
}

void CarouselMouse::OnDestroy() {
  RestoreMultiTouch();
}

void CarouselMouse::Fields(engine::FieldVisitor& v) {
  v("carouselSelect", carouselSelect);
  v("UICam", UICam);
  v("sensibility", sensibility);
  v("lastOrientation", lastOrientation);
  v("scrolling", scrolling);
  v("maxOffsetBreakClick", maxOffsetBreakClick);
  v("breakClick", breakClick);
  v("slider", slider);
  v("onClickDownPosition", onClickDownPosition);
  v("trail", trail);
  v("multiTouchSwitch", multiTouchSwitch);
  v("offset_mouse", offset_mouse);
  v("regionMouseDrag", regionMouseDrag);
}

void CarouselMouse::Operations(engine::OperationTable& ops) {
  ops.Add("ResetOffset", &CarouselMouse::ResetOffset);
  ops.Add("MouseDown", &CarouselMouse::MouseDown);
  ops.Add("MouseUp", &CarouselMouse::MouseUp);
}

}  // namespace DIvade::UI::Carousel
