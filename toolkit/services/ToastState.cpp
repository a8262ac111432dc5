/*
 * Draws one toast from its shared state, advancing the fade as it goes, so each call both renders
 * and moves time on.
 */
#include "toolkit/services/ToastState.h"

#include "engine/core/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/render/Texture.h"

namespace DIvade {

std::shared_ptr<engine::Texture> MakeToastBackground() {
  return engine::Texture::Solid(engine::Color32(engine::Color{0, 0, 0, 0.75f}));
}

void DrawToast(ToastState& state, const engine::GuiStyle& style,
               const std::shared_ptr<engine::Texture>& background, ToastPlacement placement) {
  using engine::Gui;
  // Returns before touching the GUI depth or colour, so an idle toast leaves both as they were.
  if (state.m_time <= 0) return;
  // One below the depth in force, so the toast lies above what was drawn there.
  if (state.m_depth == 0) state.m_depth = Gui::depth() - 1;
  Gui::SetDepth(state.m_depth);

  engine::Engine& engine = engine::Engine::Current();
  const float dt = engine.time().deltaTime;
  if (state.transitionIn <= 1) {
    Gui::SetColor(engine::Color::Lerp(engine::Color::Clear(), Gui::color(), state.transitionIn));
    state.transitionIn += dt;
  } else {
    // Starts only after the fade-in, so a time of 3 shows for about 1 + 3 on these clocks.
    state.m_time -= dt;
    Gui::SetColor(engine::Color::Lerp(engine::Color::Clear(), Gui::color(), state.m_time));
  }

  const engine::Vec2 size = Gui::CalcSize(state.guiContent, style);
  const auto screenWidth = static_cast<float>(engine.screen().width);
  const auto screenHeight = static_cast<float>(engine.screen().height);
  engine::Rect text{(screenWidth - size.x) * 0.5f, (screenHeight - size.y) * 0.9f, size.x, size.y};
  if (placement.fullWidth) {
    text.x = 0;
    text.width = screenWidth;
  }
  // For text 100 wide at x = 350, an extra width of 10 gives a box from 345 to 455, 5 pixels
  // beyond each side.
  Gui::DrawTexture({text.x - 5, text.y - 5, text.width + placement.boxExtraWidth, text.height + 10},
                   background);
  Gui::Label(text, state.guiContent, style);
}

}  // namespace DIvade
