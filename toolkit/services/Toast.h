#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/gui/GuiStyle.h"
#include "toolkit/services/ToastState.h"

namespace engine {
class Texture;
}

namespace DIvade {

// The toolkit's toast: a one-line message near the bottom of the screen, centred on a dark
// translucent box, fading in and out. It makes its own scene object on first use:
//
//   DIvade::Toast::Instance().ShowText("Copied to the clipboard");
//
// Its clocks advance by the frame time on every GUI pass (two a frame): it fades in while
// TransitionIn runs 0 → 1, holds while the time left runs from `time` down to 1, and fades out
// over the last 1.
class Toast final : public engine::Component {
 public:
  static constexpr float LENGTH_SHORT = 3;  // seconds
  static constexpr float LENGTH_LONG = 5;

  // The live toast, or a new object named "Toast" carrying one (in the current engine).
  static Toast& Instance();

  void ShowText(std::string_view text) { ShowText(text, LENGTH_SHORT); }
  // Replaces whatever shows and fades in again from transparent; 0 shows nothing.
  void ShowText(std::string_view text, float time) { state.Show(text, time); }

  static float TransitionIn() { return state.transitionIn; }
  static void SetTransitionIn(float seconds) { state.transitionIn = seconds; }
  // The label style: the skin's label at size 21, bold, 30 pixels high, grey text.
  const engine::GuiStyle& StyledText();

  // What shows (shared by every instance).
  static const std::string& message() { return state.guiContent; }
  static float timeLeft() { return state.m_time; }
  static int drawDepth() { return state.m_depth; }

 protected:
  void Awake() override;
  void OnGUI() override;
  void OnDestroy() override;

 private:
  static inline ToastState state;
  static inline engine::Ref<Toast> instance;

  std::shared_ptr<engine::Texture> m_textureBG;
  std::optional<engine::GuiStyle> m_textStyle;
};

}  // namespace DIvade
