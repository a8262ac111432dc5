#include "toolkit/services/ToastState.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/gui/GuiSystem.h"
#include "engine/render/Texture.h"

namespace DIvade {

namespace {
// Pixels kept clear at the screen's sides by a wrapped message: its box reaches 5 past the text.
constexpr float kToastWrapMargin = 40;
}  // namespace

std::shared_ptr<engine::Texture> MakeToastBackground() {
  return engine::Texture::Solid(engine::Color32(engine::Color{0, 0, 0, 0.75f}));
}

void DrawToast(engine::Engine& engine, ToastState& state, const engine::GuiStyle& style,
               const std::shared_ptr<engine::Texture>& background, ToastPlacement placement) {
  if (state.m_time <= 0) return;
  engine::GuiSystem& gui = engine::GuiSystem::Of(engine);
  // One below the depth in force, so the toast lies above what was drawn there.
  if (state.m_depth == 0) state.m_depth = gui.depth() - 1;
  gui.SetDepth(state.m_depth);

  const float dt = engine.time().deltaTime;
  if (state.transitionIn <= 1) {
    gui.SetColor(engine::Color::Lerp(engine::Color::Clear(), gui.color(), state.transitionIn));
    state.transitionIn += dt;
  } else {
    state.m_time -= dt;
    gui.SetColor(engine::Color::Lerp(engine::Color::Clear(), gui.color(), state.m_time));
  }

  engine::Vec2 size = gui.CalcSize(state.guiContent, style);
  const auto screenWidth = static_cast<float>(engine.screen().width);
  const auto screenHeight = static_cast<float>(engine.screen().height);
  // A message wider than the screen (less the box's margins) wraps onto more lines rather than
  // running off both edges; the box grows to hold them.
  const float widest = std::max(1.0f, screenWidth - kToastWrapMargin);
  engine::GuiStyle wrapped;
  const engine::GuiStyle* shown = &style;
  if (size.x > widest) {
    wrapped = style;
    wrapped.wordWrap = true;
    size = {widest, gui.CalcHeight(state.guiContent, style, widest)};
    shown = &wrapped;
  }
  engine::Rect text{(screenWidth - size.x) * 0.5f, (screenHeight - size.y) * 0.9f, size.x, size.y};
  if (placement.fullWidth) {
    text.x = 0;
    text.width = screenWidth;
  }
  gui.DrawTexture({text.x - 5, text.y - 5, text.width + placement.boxExtraWidth, text.height + 10},
                  background);
  if (placement.fullWidth && shown == &wrapped) {
    // Centred on the screen, wrapped at the same width as above.
    text.x = (screenWidth - widest) * 0.5f;
    text.width = widest;
  }
  gui.Label(text, state.guiContent, *shown);
}

}  // namespace DIvade
