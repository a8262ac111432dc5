#include "toolkit/services/Toast.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GuiSystem.h"

namespace DIvade {

Toast& Toast::Instance() {
  if (Toast* live = instance.Get()) return *live;
  Toast& made = engine::Engine::Current().CreateObject("Toast").AddComponent<Toast>();
  instance.Set(&made);
  return made;
}

void Toast::OnDestroy() {
  // Only the registered toast clears the link; destroying another instance leaves the live one
  // reachable.
  if (instance == this) instance.Set(nullptr);
}

engine::GuiStyle Toast::MakeStyle() const {
  engine::GuiStyle style = engine::GuiSystem::Of(engine()).skin().label;
  style.fontSize = 21;
  style.fixedHeight = 30;
  style.fontStyle = engine::FontStyle::Bold;
  style.richText = true;
  style.normal.textColor = {0.8f, 0.8f, 0.8f, 1};
  return style;
}

}  // namespace DIvade
