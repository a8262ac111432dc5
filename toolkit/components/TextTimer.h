#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace DIvade {

// Shows the seconds (scaled) since its object became active, with one decimal ("12.3").
class TextTimer : public engine::Component {
 public:
  float seconds() const { return timerCount; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  engine::Ref<engine::Text> timerText;
  float timerCount = 0;
};

}  // namespace DIvade
