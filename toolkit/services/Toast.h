#pragma once

#include "engine/core/PerEngineRef.h"
#include "engine/gui/GuiStyle.h"
#include "toolkit/services/ToastView.h"

namespace DIvade {

// The toolkit's toast: the message centred on its box. It makes its own scene object on first
// use:
//
//   DIvade::Toast::Instance().ShowText("Copied to the clipboard");
class Toast final : public ToastView<Toast> {
 public:
  static constexpr ToastPlacement kPlacement{.fullWidth = false, .boxExtraWidth = 10};

  // The live toast, or a new object named "Toast" carrying one (in the current engine).
  static Toast& Instance();

  // The label style: the skin's label at size 21, bold, 30 pixels high, grey text.
  engine::GuiStyle MakeStyle() const;

 protected:
  void OnDestroy() override;

 private:
  static inline const engine::PerEngineRef<Toast> instance;
};

}  // namespace DIvade
