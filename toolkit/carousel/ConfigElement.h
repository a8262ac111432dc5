#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "toolkit/carousel/CarouselElementSetting.h"

namespace DIvade::UI::Carousel {

// A source of card settings placed in a scene; a game supplies the concrete one.
class ConfigElement : public engine::Component {
 public:
  virtual std::vector<SharedSetting> Elements() = 0;
};

}  // namespace DIvade::UI::Carousel
