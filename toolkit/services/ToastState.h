#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/gui/GuiStyle.h"

namespace engine {
class Engine;
class Texture;
}  // namespace engine

namespace DIvade {

// The message one toast class shows, shared by all its instances in one engine: one message at a
// time per class. ToastView keeps one per class and engine and draws it with DrawToast.
struct ToastState {
  std::string guiContent;
  float m_time = 0;        // seconds left to show; idle at 0 or less
  int m_depth = 0;         // GUI depth chosen on the first draw; 0: none chosen yet
  float transitionIn = 0;  // seconds spent fading in so far (fully in at 1)

  // Replaces whatever shows and fades in again from transparent.
  void Show(std::string_view text, float time) {
    guiContent = text;
    m_time = time;
    m_depth = 0;
    transitionIn = 0;
  }
  bool idle() const { return m_time <= 0; }
};

// Where the box and the text go: centred on the text, or across the whole screen width.
struct ToastPlacement {
  bool fullWidth = false;
  // Added to the text's width for the box (the box also starts 5 pixels left of the text).
  float boxExtraWidth = 10;
};

// The box's background: 1 × 1 black at alpha 0.75.
std::shared_ptr<engine::Texture> MakeToastBackground();

// One GUI pass of a toast: depth, fade (both clocks advance by the frame's delta time on every
// pass), the box and the label near the bottom of the screen. Does nothing while idle.
void DrawToast(engine::Engine& engine, ToastState& state, const engine::GuiStyle& style,
               const std::shared_ptr<engine::Texture>& background, ToastPlacement placement);

}  // namespace DIvade
