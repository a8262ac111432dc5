#pragma once

#include <string>

#include "engine/core/PerEngineRef.h"
#include "engine/gui/GuiStyle.h"
#include "toolkit/services/ToastView.h"

// The game's toast, placed in a scene: the message across the whole screen width, in the
// component's own font. A scene places it once:
//
//   auto& toast = engine.CreateObject("Toast").AddComponent<Toast>();
//   toast.toastFont = "DejaVuSans-Bold";
//
// and the game raises it with Toast::Instance->ShowText("Link copied"). Timing as DIvade::Toast.
class Toast final : public DIvade::ToastView<Toast> {
 public:
  static constexpr DIvade::ToastPlacement kPlacement{.fullWidth = true, .boxExtraWidth = 20};

  // Set by the last toast to wake in the running engine; reads as null once that one is
  // destroyed.
  static inline const engine::PerEngineRef<Toast> Instance;

  // A FontLibrary name; empty: the default font.
  std::string toastFont;

  // The label style: toastFont at size 55, centred, 75 pixels high, grey text.
  engine::GuiStyle MakeStyle() const;

  void Fields(engine::FieldVisitor& v) override { v("toastFont", toastFont); }

 protected:
  void Awake() override;
};
