#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/physics2d/TransformStamp.h"

class b2Body;

namespace engine {

class Transform;

// A Box2D body and the transform it follows, with what each side last saw of the other: lets the
// step tell a move made by code (carried to the body) from one the body made (written back).
struct BodyPlacement {
  b2Body* body = nullptr;
  Transform* transform = nullptr;
  // The transform as it read right after the last sync, and its chain of ancestors then.
  Vec3 position;
  Quat rotation;
  TransformStamp seen;
  // The body as it was when last written to the transform.
  Vec2 bodyPosition;
  float bodyAngle = 0;  // radians
};

}  // namespace engine
