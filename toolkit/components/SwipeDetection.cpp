#include "toolkit/components/SwipeDetection.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "toolkit/components/ISwipeDetection.h"

namespace DIvade {

SwipeDetection::Listener::Listener(ISwipeDetection* listener)
    : listener_(listener), isObject_(false) {
  // The interface need not derive from engine::Object, so this is found at run time. For a
  // listener that is no engine object, Get() returns the bare pointer, so it must be popped before
  // it dies.
  if (auto* object = dynamic_cast<engine::Object*>(listener)) {
    object_.Reset(object);
    isObject_ = true;
  }
}

ISwipeDetection* SwipeDetection::Listener::Get() const {
  if (isObject_ && !object_.GetObject()) return nullptr;
  return listener_;
}

SwipeDetection& SwipeDetection::Instance() {
  if (SwipeDetection* live = Live()) return *live;
  engine::GameObject& object = engine::Engine::Current().CreateObject("SwipeDetection");
  SwipeDetection& made = object.AddComponent<SwipeDetection>();
  // Live at once: inside a scene build Awake waits for the build's end, and a second call
  // before it would make a second detector.
  if (!Live()) instance = &made;
  return made;
}

void SwipeDetection::PopSwipeListener(ISwipeDetection* swipeListener) {
  SwipeDetection* live = Live();
  if (!live) return;
  if (!swipeListener) {
    engine::Log::Warning("Swipe Listener is null");
    return;
  }
  auto& list = live->swipeListenerList;
  auto found = std::find(list.begin(), list.end(), swipeListener);
  if (found != list.end()) list.erase(found);
  // Tested even when nothing was removed. A destroyed listener that was not popped still counts as
  // an entry and keeps the detector alive.
  if (list.empty()) {
    // Cleared at once because the destruction is deferred: an Instance() call later in this frame
    // must make a new detector, not return the dying one.
    instance = nullptr;
    live->engine().Destroy(live->gameObject());
  }
}

void SwipeDetection::Awake() {
  // The first detector is the live one; the one Instance() makes after the last listener left
  // takes over at once, though the old object lingers until the end of the frame.
  if (!Live()) instance = this;
}

void SwipeDetection::OnDestroy() {
  // A lingering old detector must not clear the link of the one that replaced it.
  if (Live() == this) instance = nullptr;
}

void SwipeDetection::Start() {
  sSwipeDirection = SwipeDirection::Null;
  fInitialX = fInitialY = fFinalX = fFinalY = 0;
  iTouchStateFlag = 0;
  inputX = inputY = 0;
}

void SwipeDetection::Update() {
  const engine::Input* input = engine().GetSystem<engine::Input>();
  if (!input) return;
  if (iTouchStateFlag == 2) iTouchStateFlag = 0;
  const engine::Vec2 pointer = input->mousePosition();
  if (iTouchStateFlag == 0 && input->GetMouseButtonDown(0)) {
    // On a screen 1080 pixels wide, presses at a height of 864 or more are ignored.
    if (!halfDownScreen || pointer.y < 0.8f * static_cast<float>(engine().screen().width)) {
      fInitialX = pointer.x;
      fInitialY = pointer.y;
      sSwipeDirection = SwipeDirection::Null;
      iTouchStateFlag = 1;
    }
  }
  if (iTouchStateFlag != 1) return;
  fFinalX = pointer.x;
  fFinalY = pointer.y;
  // Evaluated before the release is checked, so a swipe completed in the release frame still
  // counts. In the press frame the distance is 0, which gives Null.
  Evaluate();
  if (sSwipeDirection != SwipeDirection::Null) {
    iTouchStateFlag = 2;
    // A copy: a listener may add or pop listeners (or destroy this detector) while told.
    const std::vector<Listener> listeners = swipeListenerList;
    for (const Listener& l : listeners)
      if (ISwipeDetection* listener = l.Get()) listener->onSwipe(sSwipeDirection);
    // Idle although the button may still be held; tracking restarts only on a new press, which
    // limits a press to one report.
    iTouchStateFlag = 0;
  } else if (input->GetMouseButtonUp(0)) {
    iTouchStateFlag = 0;
  }
}

void SwipeDetection::Evaluate() {
  inputX = fFinalX - fInitialX;
  inputY = fFinalY - fInitialY;
  slope = inputY / inputX;
  fDistance = std::sqrt(inputX * inputX + inputY * inputY);
  sSwipeDirection =
      Direction(inputX, inputY, static_cast<float>(engine().screen().width), fSensitivity);
}

SwipeDetection::SwipeDirection SwipeDetection::Direction(float inputX, float inputY,
                                                         float screenWidth, float fSensitivity) {
  // A zero inputX gives an infinite slope of inputY's sign (NaN only when both are 0, and then
  // the distance test has already said Null).
  const float slope = inputY / inputX;
  const float distance = std::sqrt(inputX * inputX + inputY * inputY);
  // At width 1080 the limit is 72 pixels. A move of (80, 30) is about 85 long with slope 0.375, so
  // Right; (-10, 90) has slope -9, so Top.
  if (!(distance > screenWidth / fSensitivity)) return SwipeDirection::Null;
  if (inputX > 0 &&
      ((inputY >= 0 && slope >= 0 && slope < 1) || (inputY <= 0 && slope > -1 && slope <= 0)))
    return SwipeDirection::Right;
  if (inputX < 0 &&
      ((inputY >= 0 && slope > -1 && slope <= 0) || (inputY <= 0 && slope >= 0 && slope < 1)))
    return SwipeDirection::Left;
  if (inputY > 0 && ((inputX >= 0 && slope > 1) || (inputX <= 0 && slope < -1)))
    return SwipeDirection::Top;
  if (inputY < 0 && ((inputX >= 0 && slope < -1) || (inputX <= 0 && slope > 1)))
    return SwipeDirection::Bottom;
  return SwipeDirection::Null;
}

void SwipeDetection::Fields(engine::FieldVisitor& v) {
  v("halfDownScreen", halfDownScreen);
  v("fSensitivity", fSensitivity);
}

}  // namespace DIvade
