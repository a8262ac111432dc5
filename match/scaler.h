#pragma once

#include "engine/core/Component.h"

// Stretches its object horizontally to the main camera's view: an object 10.8 units wide at
// scale 1 then spans the view's width.
class scaler : public engine::Component {
 public:
  static constexpr float kDesignWidth = 10.8f;  // world units

 protected:
  void Start() override;
};
