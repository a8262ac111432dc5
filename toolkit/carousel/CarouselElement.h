#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "toolkit/carousel/CarouselElementSetting.h"

namespace DIvade::UI::Carousel {

class CarouselManager;

// One card of a carousel; games derive their own card type to add data. The carousel places it
// (UpdateManual) every frame; its tap control calls MouseUp.
class CarouselElement : public engine::Component {
 public:
  SharedSetting dataElement;  // the carousel's own record, not a copy
  engine::Ref<CarouselManager> carouselManager;
  int32_t indexElement = 0;  // place in the carousel, equal to its setting's place
  engine::Ref<engine::Image> i_icon;
  engine::Ref<engine::Text> nameLabel;

  // The card's rectangle; throws when the card object has none (a set-up fault).
  engine::RectTransform& RT();
  // The price of dataElement; 0 without one.
  int32_t GetPrice() const { return dataElement ? dataElement->GetPrice() : 0; }

  // Keeps the three values, shows the setting's caption and picture, then UpdateState().
  virtual void Init(CarouselManager& carruselSelect, SharedSetting setting, int index);
  virtual void UpdateState() {}
  virtual bool IsLocked() { return false; }
  virtual bool CanBeUnlocked() { return false; }
  virtual void Unlock();

  // Anchored position (pos.x, pos.y) in canvas units, local scale `scale`.
  void UpdateManual(engine::Vec3 pos, engine::Vec3 scale);
  // A tap on the card: asks the carousel to select it.
  void MouseUp();

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 private:
  engine::Ref<engine::RectTransform> rt_;
};

}  // namespace DIvade::UI::Carousel
