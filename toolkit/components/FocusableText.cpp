/*
 * Awake caches the Text component that onFocus later recolours, so Awake has to run first;
 * Operations offers onFocus by name for binding.
 */
#include "toolkit/components/FocusableText.h"

#include "engine/core/GameObject.h"

namespace DIvade {

void FocusableText::Awake() {
  text = engine::Ref<engine::Text>(GetComponent<engine::Text>());
}

void FocusableText::onFocus(bool b) {
  text->color = b ? focusedColor : normalColor;
}

void FocusableText::Fields(engine::FieldVisitor& v) {
  v("normalColor", normalColor);
  v("focusedColor", focusedColor);
}

void FocusableText::Operations(engine::OperationTable& ops) {
  ops.Add("onFocus", &FocusableText::onFocus);
}

}  // namespace DIvade
