#pragma once

#include "engine/physics2d/Collider2D.h"

namespace engine {

// A circle of `radius` (local units) around the offset; scaled by the larger of the object's x
// and y scales.
class CircleCollider2D final : public Collider2D {
 public:
  CircleCollider2D() : Collider2D(Shape::Circle) {}

  float radius() const { return settings_.radius; }
  void SetRadius(float radius) {
    settings_.radius = radius;
    SettingsChanged();
  }

  void Fields(FieldVisitor& v) override {
    Collider2D::Fields(v);
    v("radius", settings_.radius);
  }
};

}  // namespace engine
