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

// The game's toast, placed in a scene: a one-line message across the whole screen width near
// the bottom, in the component's own font, on a dark translucent box. A scene places it once:
//
//   auto& toast = engine.CreateObject("Toast").AddComponent<Toast>();
//   toast.toastFont = "DejaVuSans-Bold";
//
// and the game raises it with Toast::Instance->ShowText("Link copied"). Timing as DIvade::Toast.
class Toast final : public engine::Component {
 public:
  static constexpr float LENGTH_SHORT = 3;  // seconds
  static constexpr float LENGTH_LONG = 5;

  // Set by the last toast to wake; reads as null once that one is destroyed.
  static inline engine::Ref<Toast> Instance;

  // A FontLibrary name; empty: the default font.
  std::string toastFont;

  void ShowText(std::string_view text) { ShowText(text, LENGTH_SHORT); }
  // Replaces whatever shows and fades in again from transparent; 0 shows nothing.
  void ShowText(std::string_view text, float time) { state.Show(text, time); }

  static float TransitionIn() { return state.transitionIn; }
  static void SetTransitionIn(float seconds) { state.transitionIn = seconds; }
  // The label style: toastFont at size 55, centred, 75 pixels high, grey text.
  const engine::GuiStyle& StyledText();

  // What shows (shared by every instance).
  static const std::string& message() { return state.guiContent; }
  static float timeLeft() { return state.m_time; }
  static int drawDepth() { return state.m_depth; }

  void Fields(engine::FieldVisitor& v) override { v("toastFont", toastFont); }

 protected:
  void Awake() override;
  void OnGUI() override;

 private:
  static inline DIvade::ToastState state;

  std::shared_ptr<engine::Texture> m_textureBG;
  std::optional<engine::GuiStyle> m_textStyle;
};
