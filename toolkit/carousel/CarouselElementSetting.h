#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/render/Sprite.h"

namespace DIvade::UI::Carousel {

// One card's data: a caption and a picture. Held by shared pointer: the carousel's list and the
// card showing it hold the same record, so a game may derive its own with a price.
class CarouselElementSetting {
 public:
  virtual ~CarouselElementSetting() = default;

  std::string name;
  std::shared_ptr<engine::Sprite> img_element;

  virtual bool UnlockedByPrice() const { return false; }
  virtual int32_t GetPrice() const { return 0; }

  void Fields(engine::FieldVisitor& v) {
    v("name", name);
    v("img_element", img_element);
  }
};

using SharedSetting = std::shared_ptr<CarouselElementSetting>;

// Declares a shared setting (or a list of them) as a field: template copies share the record,
// as they share pictures, instead of copying it.
void VisitSharedSetting(engine::FieldVisitor& v, const char* name, SharedSetting& setting);
void VisitSharedSettings(engine::FieldVisitor& v, const char* name,
                         std::vector<SharedSetting>& settings);

}  // namespace DIvade::UI::Carousel
