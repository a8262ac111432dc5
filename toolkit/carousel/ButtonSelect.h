#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace DIvade::UI::Carousel {

class CarouselManager;

// The carousel's companion button: one button (with further controls that follow its enabled
// state) whose caption switches between a select caption and an unlock caption with a price.
class ButtonSelect : public engine::Component {
 public:
  engine::Ref<CarouselManager> carouselManager;  // not read
  engine::Ref<engine::Button> b;
  std::vector<engine::Ref<engine::Component>> t;  // follow b's enabled state
  engine::Ref<engine::Text> t_title;
  engine::Ref<engine::Text> t_price;
  engine::Ref<engine::GameObject> cost;  // shows the price; hidden with the select caption

  // True when b exists and is enabled. Setting it switches b, then each control of t, that is
  // not already in the wanted state; missing ones are passed over.
  bool Interactable() const;
  void SetInteractable(bool value);

  void ButtonTextSelect(bool interactable, const std::string& textSelect);
  void ButtonTextUnloked(bool interactable, const std::string& textUnloked, int price);
  void SetActive(bool value) { gameObject().SetActive(value); }
  void SelectButton() {}

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;
};

}  // namespace DIvade::UI::Carousel
