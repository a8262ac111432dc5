#include "scenes/JoystickView.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Joystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "match/GameConstants.h"

void JoystickView::LateUpdate() {
  if (!joystick || !area) return;
  // The area only moves when the screen changes size; working out its corners every frame
  // would cost more than the rest of the view.
  const engine::Screen& screen = engine().screen();
  if (!placed_ || screen.width != placedWidth_ || screen.height != placedHeight_) {
    const auto corners = area->GetScreenCorners();
    engine::Vec2 low = corners[0];
    engine::Vec2 high = corners[0];
    for (const auto& c : corners) {
      low = {std::min(low.x, c.x), std::min(low.y, c.y)};
      high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    joystick->SetArea(low, high - low);
    placed_ = true;
    placedWidth_ = screen.width;
    placedHeight_ = screen.height;
  }
  // The rest only fades and moves the two pictures, which take no presses: nothing to do while
  // nothing is drawn. Drawing again, the next late update shows the stick as it is then.
  if (!engine().presentation()) return;
  if (!base || !knob) return;
  auto* baseRect = base->gameObject().GetComponent<engine::RectTransform>();
  auto* knobRect = knob->gameObject().GetComponent<engine::RectTransform>();
  if (!baseRect || !knobRect) return;
  const bool computerPlays = computerPlayer && computerPlayer->enabled();
  const bool hidden =
      computerPlays || (hideWhileSwiping && GameConstants::Instance()->useSwipeForShooting);
  const float alpha = hidden ? 0.0f : joystick->isHeld() ? 1.0f : idleAlpha;
  base->color.a = alpha;
  knob->color.a = alpha;
  if (!joystick->isHeld()) {
    baseRect->anchoredPosition = restPosition;
    knobRect->anchoredPosition = restPosition;
    return;
  }
  engine::Vec2 origin;
  engine::Vec2 handle;
  if (area->ScreenPointToLocalPoint(joystick->origin(), origin) &&
      area->ScreenPointToLocalPoint(joystick->handlePosition(), handle)) {
    baseRect->anchoredPosition = origin;
    knobRect->anchoredPosition = handle;
  }
}

void JoystickView::Fields(engine::FieldVisitor& v) {
  v("joystick", joystick);
  v("area", area);
  v("base", base);
  v("knob", knob);
  v("restPosition", restPosition);
  v("idleAlpha", idleAlpha);
  v("hideWhileSwiping", hideWhileSwiping);
  v("computerPlayer", computerPlayer);
}
