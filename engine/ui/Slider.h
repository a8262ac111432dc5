#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection : int32_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue (32-bit float), dragged with a handle. A press on the
// track moves the handle there; a press on the handle keeps its offset while dragging.
//
// onValueChanged (run time) and onValueChangedCalls (bound by name) are told whenever the value
// changes, whether by dragging or from code (SetValue, or a range change that clamps it), and
// never when it is set to the value it already has. SetValueWithoutNotify changes it quietly.
// With wholeNumbers the value is rounded to an integer (halves to even).
//
// The visuals follow the value: fillRect's anchors span the track up to the value, handleRect's
// anchors sit at it (both are children of the track areas that give them their length).
class Slider : public Selectable {
 public:
  Event<float> onValueChanged;
  std::vector<PersistentCall> onValueChangedCalls;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;

  float value() const { return value_; }
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  // Each re-clamps (and, for wholeNumbers, rounds) the value, with a notice if it changes.
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool whole);

  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  // While selected, the arrows along its direction step the value by a twentieth of the range
  // (a whole step of at least 1 with wholeNumbers); the other two move the selection.
  bool OnMoveKey(MoveDirection direction) override;
  float keyStep() const;

  // Places the fill and the handle for the value (done whenever it changes, and on enable).
  void UpdateVisuals();

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;

 private:
  float Clamped(float v) const;
  void Set(float v, bool notify);
  // The value under a screen point, taking away the handle's grab offset.
  void SetFromPointer(Vec2 screen);
  bool horizontal() const;
  bool reversed() const;
  // The area the handle (else the fill) travels along.
  RectTransform* track() const;

  float value_ = 0;
  float min_ = 0;
  float max_ = 1;
  bool whole_ = false;
  Vec2 grabOffset_;  // pointer minus handle centre, in the track's space, while dragging
};

}  // namespace engine
