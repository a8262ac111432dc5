#include "toolkit/services/Toast.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Gui.h"
#include "engine/render/Texture.h"

namespace DIvade {

Toast& Toast::Instance() {
  if (Toast* live = instance.Get()) return *live;
  Toast& made = engine::Engine::Current().CreateObject("Toast").AddComponent<Toast>();
  instance = &made;
  return made;
}

void Toast::Awake() {
  m_textureBG = MakeToastBackground();
}

void Toast::OnDestroy() {
  if (instance == this) instance = nullptr;
}

const engine::GuiStyle& Toast::StyledText() {
  if (!m_textStyle) {
    engine::GuiStyle style = engine::Gui::skin().label;
    style.fontSize = 21;
    style.fixedHeight = 30;
    style.fontStyle = engine::FontStyle::Bold;
    style.richText = true;
    style.normal.textColor = {0.8f, 0.8f, 0.8f, 1};
    m_textStyle = style;
  }
  return *m_textStyle;
}

void Toast::OnGUI() {
  DrawToast(state, StyledText(), m_textureBG, {.fullWidth = false, .boxExtraWidth = 10});
}

}  // namespace DIvade
