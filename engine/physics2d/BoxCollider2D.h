#pragma once

#include "engine/physics2d/Collider2D.h"

namespace engine {

// A rectangle of `size` (local units) centred on the offset, turned with its object.
class BoxCollider2D final : public Collider2D {
 public:
  BoxCollider2D() : Collider2D(Shape::Box) {}

  Vec2 size() const { return settings_.size; }
  void SetSize(Vec2 size) {
    settings_.size = size;
    SettingsChanged();
  }

  void Fields(FieldVisitor& v) override {
    Collider2D::Fields(v);
    v("size", settings_.size);
  }
};

}  // namespace engine
