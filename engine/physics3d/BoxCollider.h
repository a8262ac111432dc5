#pragma once

#include "engine/physics3d/Collider.h"

namespace engine {

// A box of `size` around `center`, both in the object's local units. Its world bounds follow the
// object's position and lossyScale; the object's rotation is not applied.
class BoxCollider final : public Collider {
 public:
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 center) { center_ = center; }
  Vec3 size() const { return size_; }
  void SetSize(Vec3 size) { size_ = size; }

  Bounds3D bounds() const override;

  void Fields(FieldVisitor& v) override {
    Collider::Fields(v);
    v("center", center_);
    v("size", size_);
  }

 private:
  Vec3 center_;
  Vec3 size_{1, 1, 1};
};

}  // namespace engine
