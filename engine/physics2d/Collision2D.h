#pragma once

#include <array>

#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

// What a receiver is told about one side of a 2D collision. Everything is seen from the
// receiver: `collider` is the other collider, `ownCollider` the receiver's own.
struct Collision2D {
  Ref<Collider2D> collider;
  Ref<GameObject> gameObject;  // the other collider's object
  Ref<Rigidbody2D> rigidbody;  // the other collider's body; null for a static collider
  Ref<Collider2D> ownCollider;
  // Own body's velocity minus the other's (units/s), taken before the solver answered the hit.
  Vec2 relativeVelocity;
  // Unit vector from the other collider toward this one; zero in an exit notice.
  Vec2 normal;
  // World contact points; none in an exit notice.
  int contactCount = 0;
  std::array<Vec2, 2> contacts{};
};

}  // namespace engine
