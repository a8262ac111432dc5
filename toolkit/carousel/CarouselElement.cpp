/*
 * Ties one card to its carousel: Init stores the carousel, record and index, UpdateManual applies
 * the place and scale the carousel works out, and MouseUp hands a tap back to it.
 */
#include "toolkit/carousel/CarouselElement.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "toolkit/carousel/CarouselManager.h"

namespace DIvade::UI::Carousel {

engine::RectTransform& CarouselElement::RT() {
  // Kept after the first find, as each layout pass asks for it twice per card.
  if (!rt_) rt_ = GetComponent<engine::RectTransform>();
  return rt_.Checked();
}

void CarouselElement::Init(CarouselManager& carruselSelect, SharedSetting setting, int index) {
  carouselManager = &carruselSelect;
  dataElement = std::move(setting);
  indexElement = index;
  // A card type may leave out the caption or the picture.
  if (nameLabel) nameLabel->text = dataElement ? dataElement->name : std::string();
  // Cleared without a setting, so a reused card drops its previous picture.
  if (i_icon) i_icon->sprite = dataElement ? dataElement->img_element : nullptr;
  // Runs last, so an override already sees the new record and index.
  UpdateState();
}

void CarouselElement::Unlock() {
  engine::Log::Info("Write your code to unlock in this site :).");
}

void CarouselElement::UpdateManual(engine::Vec3 pos, engine::Vec3 scale) {
  RT().anchoredPosition = {pos.x, pos.y};
  transform().SetLocalScale(scale);
}

void CarouselElement::MouseUp() {
  // Not checked here: carouselManager must be set before a tap arrives.
  carouselManager->SelectElement(*this);
}

void CarouselElement::Fields(engine::FieldVisitor& v) {
  VisitSharedSetting(v, "dataElement", dataElement);
  v("carouselManager", carouselManager);
  v("indexElement", indexElement);
  v("i_icon", i_icon);
  v("nameLabel", nameLabel);
}

void CarouselElement::Operations(engine::OperationTable& ops) {
  ops.Add("MouseUp", &CarouselElement::MouseUp);
  ops.Add("Unlock", &CarouselElement::Unlock);
  ops.Add("UpdateState", &CarouselElement::UpdateState);
}

}  // namespace DIvade::UI::Carousel
