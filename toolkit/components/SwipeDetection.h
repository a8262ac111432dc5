#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "toolkit/components/Singleton.h"

namespace DIvade {

class ISwipeDetection;

// Turns a press-and-move of the primary pointer (mouse button 0 or the first touch) into one of
// four directions and tells every listener. It makes itself, on an object of its own, on the
// first Instance(), and goes away with its last listener:
//
//   SwipeDetection::Instance().swipeListenerList.push_back(this);   // this: an ISwipeDetection
//   SwipeDetection::PopSwipeListener(this);                         // in OnDestroy
//
// A movement counts when it is longer than screen width / 15 pixels; it is horizontal when
// |slope| < 1 and vertical when |slope| > 1 (exactly 45° is neither, and tracking goes on). One
// press reports at most one swipe.
class SwipeDetection : public Singleton<SwipeDetection> {
 public:
  enum class SwipeDirection : int32_t { Null = 0, Right = 1, Left = 2, Top = 3, Bottom = 4 };

  // A listener as the list holds it: one that is an engine object (a component) is skipped once
  // it is destroyed, even if it never left the list.
  class Listener {
   public:
    Listener(ISwipeDetection* listener);  // NOLINT(google-explicit-constructor): push_back(this)
    ISwipeDetection* Get() const;
    bool operator==(const ISwipeDetection* other) const { return listener_ == other; }

   private:
    ISwipeDetection* listener_;
    engine::RefBase object_;
    bool isObject_;
  };

  // Only presses below 0.8 × the screen width (measured up from the bottom) are tracked.
  bool halfDownScreen = false;
  std::vector<Listener> swipeListenerList;

  // The live detector; made (with its object, named "SwipeDetection") when there is none.
  static SwipeDetection& Instance();
  // Removes a listener; with the last one gone the detector's object is destroyed. Nothing
  // happens when there is no live detector.
  static void PopSwipeListener(ISwipeDetection* swipeListener);

  // The direction of a movement of (inputX, inputY) pixels on a screen `screenWidth` wide.
  static SwipeDirection Direction(float inputX, float inputY, float screenWidth,
                                  float fSensitivity = 15);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static SwipeDetection* Live() { return instance.Get(); }
  void Evaluate();

  float fSensitivity = 15;  // divisor of the screen width giving the shortest swipe
  SwipeDirection sSwipeDirection = SwipeDirection::Null;
  float fInitialX = 0, fInitialY = 0;  // pointer at the press, pixels from the bottom left
  float fFinalX = 0, fFinalY = 0;      // pointer at the last evaluation
  int iTouchStateFlag = 0;             // 0 idle, 1 tracking, 2 reported
  float inputX = 0, inputY = 0;        // final minus initial
  float slope = 0;                     // inputY / inputX
  float fDistance = 0;                 // length of the movement
};

}  // namespace DIvade
