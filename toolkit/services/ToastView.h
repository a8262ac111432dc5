#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/gui/GuiStyle.h"
#include "toolkit/services/ToastState.h"

namespace engine {
class Texture;
}

namespace DIvade {

// What both toasts are: a one-line message near the bottom of the screen on a dark translucent
// box, fading in and out. `Self` gives its label style (MakeStyle()) and where the box goes
// (kPlacement). One message shows at a time per toast class and engine: every instance of the
// class in one engine shares it.
//
// The clocks advance by the frame time on every GUI pass (two a frame): it fades in while
// TransitionIn runs 0 → 1, holds while the time left runs from `time` down to 1, and fades out
// over the last 1.
template <class Self>
class ToastView : public engine::Component {
 public:
  static constexpr float LENGTH_SHORT = 3;  // seconds
  static constexpr float LENGTH_LONG = 5;

  void ShowText(std::string_view text) { ShowText(text, LENGTH_SHORT); }
  // Replaces whatever shows and fades in again from transparent; 0 shows nothing.
  void ShowText(std::string_view text, float time) { State(engine()).Show(text, time); }

  static float TransitionIn() { return State().transitionIn; }
  static void SetTransitionIn(float seconds) { State().transitionIn = seconds; }
  // The label style, made once per component.
  const engine::GuiStyle& StyledText() {
    if (!textStyle_) textStyle_ = static_cast<Self&>(*this).MakeStyle();
    return *textStyle_;
  }

  // What shows in the running engine.
  static const std::string& message() { return State().guiContent; }
  static float timeLeft() { return State().m_time; }
  static int drawDepth() { return State().m_depth; }

 protected:
  void Awake() override { background_ = MakeToastBackground(); }
  void OnGUI() override {
    DrawToast(engine(), State(engine()), StyledText(), background_, Self::kPlacement);
  }

 private:
  struct Shared {
    ToastState state;
  };
  static ToastState& State(engine::Engine& engine) { return engine.PerEngine<Shared>().state; }
  // The static properties take no engine: the one running on this thread.
  static ToastState& State() { return State(engine::Engine::Current()); }

  std::shared_ptr<engine::Texture> background_;
  std::optional<engine::GuiStyle> textStyle_;
};

}  // namespace DIvade
