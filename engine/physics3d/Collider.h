#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace engine {

class Physics3D;
class Rigidbody;

// World-space box, axis aligned.
struct Bounds3D {
  Vec3 min;
  Vec3 max;
  // Boxes that share a face count as overlapping, so flat boxes (size 0 on an axis) work.
  bool Overlaps(const Bounds3D& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
           min.z <= o.max.z && o.min.z <= max.z;
  }
};

// Base of the 3D colliders. Only trigger contacts are reported (see TriggerReceiver); a collider
// takes part while it is switched on and its object shown.
class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger) { isTrigger_ = trigger; }

  // The nearest Rigidbody on this object or its parents, or null.
  Rigidbody* attachedRigidbody() const;
  virtual Bounds3D bounds() const = 0;

  void Fields(FieldVisitor& v) override { v("isTrigger", isTrigger_); }

 protected:
  Collider() = default;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics3D;

  bool isTrigger_ = false;
  Physics3D* physics_ = nullptr;
  int32_t registryIndex_ = -1;
};

}  // namespace engine
