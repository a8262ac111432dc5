#include "toolkit/services/GlobalToast.h"

#include "engine/render/Texture.h"

void Toast::Awake() {
  m_textureBG = DIvade::MakeToastBackground();
  Instance = this;
}

const engine::GuiStyle& Toast::StyledText() {
  if (!m_textStyle) {
    engine::GuiStyle style;
    style.font = toastFont;
    style.alignment = engine::TextAnchor::MiddleCenter;
    style.fontSize = 55;
    style.fixedHeight = 75;
    style.fontStyle = engine::FontStyle::Normal;
    style.richText = true;
    style.normal.textColor = {0.8f, 0.8f, 0.8f, 1};
    m_textStyle = style;
  }
  return *m_textStyle;
}

void Toast::OnGUI() {
  DIvade::DrawToast(state, StyledText(), m_textureBG, {.fullWidth = true, .boxExtraWidth = 20});
}
