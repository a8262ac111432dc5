/*
 * Enabling zeroes the count and fetches the label, which Update then writes through, so it has to
 * come before the first update.
 */
#include "toolkit/components/TextTimer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/FloatText.h"

namespace DIvade {

void TextTimer::OnEnable() {
  timerCount = 0;
  timerText = engine::Ref<engine::Text>(GetComponent<engine::Text>());
}

void TextTimer::Update() {
  timerCount += engine().time().deltaTime;
  timerText->text = engine::FloatToFixedText(timerCount, 1);
}

}  // namespace DIvade
