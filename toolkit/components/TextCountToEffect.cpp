/*
 * Counts in a routine that moves score toward the target and writes each step to the label. Each
 * count begins from the score held at that moment. Label() fetches the text component on first
 * use, so Reset and a count work before Start has run.
 */
#include "toolkit/components/TextCountToEffect.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace DIvade {

void TextCountToEffect::Start() {
  textComponent = engine::Ref<engine::Text>(GetComponent<engine::Text>());
  Show();
}

void TextCountToEffect::Reset() {
  score = 0;
  Label().text.clear();
}

// Asked before its own Start (by a component that starts first), it takes the label then.
engine::Text& TextCountToEffect::Label() {
  if (!textComponent) textComponent = engine::Ref<engine::Text>(GetComponent<engine::Text>());
  return *textComponent;
}

void TextCountToEffect::CountToTarget(int target) {
  StartRoutine(Count(target));
}

void TextCountToEffect::Show() {
  Label().text = std::to_string(score);
}

engine::Routine TextCountToEffect::Count(int target) {
  const int start = score;
  float timer = 0;
  // A countDuration of 0 skips the loop, so t is not divided by zero.
  while (timer < countDuration) {
    const float t = timer / countDuration;  // below 1 inside the loop
    const float value = static_cast<float>(start) + (static_cast<float>(target) - start) * t;
    // Cut toward zero: from 10 to 25 at t = 0.5 the value is 17.5 and 17 is shown.
    score = static_cast<int32_t>(std::trunc(value));
    Show();
    co_await engine::NextFrame{};
    timer += engine().time().deltaTime;
  }
  score = target;
  Show();
}

void TextCountToEffect::Fields(engine::FieldVisitor& v) {
  v("countDuration", countDuration);
  v("score", score);
}

void TextCountToEffect::Operations(engine::OperationTable& ops) {
  ops.Add("Reset", &TextCountToEffect::Reset);
  ops.Add("CountToTarget", &TextCountToEffect::CountToTarget);
}

}  // namespace DIvade
