/*
 * Publishes the toast as the shared Instance after the base view's own Awake, and supplies its
 * centred, light-grey rich-text style.
 */
#include "toolkit/services/GlobalToast.h"

void Toast::Awake() {
  ToastView::Awake();
  Instance.Set(this);
}

engine::GuiStyle Toast::MakeStyle() const {
  engine::GuiStyle style;
  style.font = toastFont;
  style.alignment = engine::TextAnchor::MiddleCenter;
  style.fontSize = 55;
  style.fixedHeight = 75;
  style.fontStyle = engine::FontStyle::Normal;
  style.richText = true;
  style.normal.textColor = {0.8f, 0.8f, 0.8f, 1};
  return style;
}
