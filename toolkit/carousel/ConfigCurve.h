#pragma once

#include "engine/core/Component.h"
#include "engine/math/Curve.h"

namespace DIvade::UI::Carousel {

// The carousel's geometry: how wide a card slot is and how large a card is drawn where it stands.
class ConfigCurve : public engine::Component {
 public:
  // Card scale by the card centre's horizontal place on screen, as a fraction of the screen width
  // (0 the left edge, 1 the right); beyond the end keys the end values hold. Until the scene
  // sets one, every card is drawn at its own size.
  engine::Curve curve = engine::Curve::Constant(0, 1, 1);
  // Canvas units: the width of one card slot, and so the step between neighbouring cards.
  float widthParticion = 145;

  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace DIvade::UI::Carousel
