/*
 * Switches the button between a select look and an unlock look with a price; both set the enabled
 * state first, then show or hide the cost object and write whichever texts are present.
 */
#include "toolkit/carousel/ButtonSelect.h"

#include "toolkit/carousel/CarouselManager.h"

namespace DIvade::UI::Carousel {

bool ButtonSelect::Interactable() const {
  // Without b this stays false even after SetInteractable(true), which still switches the controls
  // in t.
  return b && b->enabled();
}

void ButtonSelect::SetInteractable(bool value) {
  if (b && b->enabled() != value) b->SetEnabled(value);
  for (const auto& control : t)
    if (control && control->enabled() != value) control->SetEnabled(value);
}

void ButtonSelect::ButtonTextSelect(bool interactable, const std::string& textSelect) {
  SetInteractable(interactable);
  // The price text keeps its old value while hidden.
  if (cost) cost->SetActive(false);
  if (t_title) t_title->text = textSelect;
}

void ButtonSelect::ButtonTextUnloked(bool interactable, const std::string& textUnloked, int price) {
  SetInteractable(interactable);
  if (cost) cost->SetActive(true);
  if (t_title) t_title->text = textUnloked;
  // Plain decimal digits: 1500 becomes "1500".
  if (t_price) t_price->text = std::to_string(price);
}

void ButtonSelect::Fields(engine::FieldVisitor& v) {
  v("carouselManager", carouselManager);
  v("b", b);
  v("t", t);
  v("t_title", t_title);
  v("t_price", t_price);
  v("cost", cost);
}

void ButtonSelect::Operations(engine::OperationTable& ops) {
  ops.Add("SetActive", &ButtonSelect::SetActive);
  ops.Add("SelectButton", &ButtonSelect::SelectButton);
  ops.Add("SetInteractable", &ButtonSelect::SetInteractable);
}

}  // namespace DIvade::UI::Carousel
