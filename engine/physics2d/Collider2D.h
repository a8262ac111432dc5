#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec2.h"
#include "engine/physics2d/BodyPlacement.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/ReceiverList2D.h"
#include "engine/physics2d/TransformStamp.h"

class b2Fixture;

namespace engine {

class Physics2D;
class Rigidbody2D;
class Transform;

// Base of the 2D collider shapes. A collider belongs to the nearest Rigidbody2D on its object or
// its parents; without one it is static, on a body of its own that follows its transform.
// Sizes and offsets are in the object's local units and scale with its lossyScale. The collider
// is in the world while it is switched on and its object shown; switching it off, hiding the
// object or destroying it ends its contacts with an exit notice to the other side at once.
class Collider2D : public Component {
 public:
  enum class Shape : int32_t { Box, Circle };

  ~Collider2D() override;

  // A trigger (Box2D sensor) reports overlaps but does not push back.
  bool isTrigger() const { return settings_.isTrigger; }
  void SetTrigger(bool trigger);
  Vec2 offset() const { return settings_.offset; }
  void SetOffset(Vec2 offset);
  const PhysicsMaterial2D& material() const { return settings_.material; }
  void SetMaterial(const PhysicsMaterial2D& material);

  Shape shape() const { return shape_; }
  // The body this collider is part of; null for a static collider.
  Rigidbody2D* attachedRigidbody() const;
  // The Box2D fixture while the collider is in the world, else null.
  b2Fixture* fixture() const { return fixture_; }

  void Fields(FieldVisitor& v) override;

 protected:
  explicit Collider2D(Shape shape);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Shape parameters of both kinds; each subclass shows its own.
  struct Settings {
    bool isTrigger = false;
    Vec2 offset;
    PhysicsMaterial2D material;
    Vec2 size{1, 1};
    float radius = 0.5f;
    bool operator==(const Settings&) const = default;
  };
  Settings settings_;
  // Pushes settings_ to the fixture (when there is one).
  void SettingsChanged();

 private:
  friend class Physics2D;
  friend class Rigidbody2D;

  // Where the shape sits on its body: scale and pose relative to the body's object.
  struct Placement {
    Vec2 scale{1, 1};
    Vec2 position;
    float angle = 0;  // radians
    bool operator==(const Placement&) const = default;
  };

  Rigidbody2D* FindRigidbody() const;
  Placement ComputePlacement() const;
  // Works placement_ out afresh, noting the transforms it came from; true if it changed.
  bool RefreshPlacement();

  Shape shape_;
  Settings applied_;
  Placement placement_;
  // The chain placement_ was worked out from: while it matches, placement_ stands. The body's
  // transform is on it (the collider's own or an ancestor's: a re-parenting anywhere on the chain
  // makes the step look for the nearest body again).
  TransformStamp placementSeen_;
  Physics2D* physics_ = nullptr;
  b2Fixture* fixture_ = nullptr;
  Rigidbody2D* attached_ = nullptr;
  BodyPlacement ownBody_;     // the static body of a collider without a Rigidbody2D
  int32_t layer_ = 0;         // the layer the contact filter last saw
  ReceiverList2D receivers_;  // of this collider's object
  int32_t registryIndex_ = -1;
  bool reportedMissingSystem_ = false;
  // Fields ran since the step last compared settings_ with applied_. Setters apply at once, so
  // only a write through Fields (loading, copying, a tuning tool) can leave the fixture behind.
  bool fieldsVisited_ = true;
};

}  // namespace engine
