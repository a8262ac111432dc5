#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec2.h"
#include "engine/physics2d/BodyPlacement.h"
#include "engine/physics2d/ReceiverList2D.h"

class b2Body;

namespace engine {

class Physics2D;

enum class RigidbodyType2D : int32_t { Dynamic, Kinematic, Static };
enum class ForceMode2D : int32_t {
  Force,    // units of mass × units/s², spread over the next step
  Impulse,  // units of mass × units/s, changes the velocity at once
};

// A 2D body. Its colliders are the enabled Collider2D components on its object and on child
// objects without a body of their own. The body follows its object's transform: a move made by
// code is carried to the body before the next step, and the step writes the body's position and
// z rotation back. Settings made before the body exists are kept and applied when it is made.
// Hiding the object takes the body out of the world with its velocity kept for when it is shown
// again (a pooled object that must rest when shown sets its velocity to zero). Contacts need a
// dynamic body on at least one side: kinematic and static bodies do not touch each other.
class Rigidbody2D final : public Component {
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return settings_.type; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return settings_.type == RigidbodyType2D::Kinematic; }

  // Units per second.
  Vec2 velocity() const;
  void SetVelocity(Vec2 velocity);
  // Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  // Dynamic bodies only; others ignore forces.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);

  // The body's mass in units of mass, whatever the size of its colliders (at least 0.0001).
  float mass() const { return settings_.mass; }
  void SetMass(float mass);
  // Linear and angular damping, per second.
  float drag() const { return settings_.drag; }
  void SetDrag(float drag);
  float angularDrag() const { return settings_.angularDrag; }
  void SetAngularDrag(float drag);
  float gravityScale() const { return settings_.gravityScale; }
  void SetGravityScale(float scale);
  bool freezeRotation() const { return settings_.freezeRotation; }
  void SetFreezeRotation(bool freeze);
  // Continuous collision against other moving bodies too (against static ones it always is):
  // for small fast bodies that must not pass through thin ones.
  bool isBullet() const { return settings_.bullet; }
  void SetBullet(bool bullet);

  // The body's own placement (the transform's, once a step has run). Degrees for the rotation.
  Vec2 position() const;
  float rotation() const;
  // Moves the body to `target` during the next step, with the velocity that gets it there; the
  // velocity it had comes back after that step. For kinematic bodies mostly.
  void MovePosition(Vec2 target);

  // Null until the body is made (when the component or its first collider wakes).
  b2Body* body() const { return placement_.body; }

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Physics2D;
  friend class Collider2D;

  struct Settings {
    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    float gravityScale = 1;
    bool freezeRotation = false;
    bool bullet = false;
    bool operator==(const Settings&) const = default;
  };

  // Makes the body if it does not exist; false when the engine has no Physics2D system.
  bool EnsureBody();
  // Pushes settings_ to the body.
  void ApplySettings();
  // Box2D's mass comes from collider areas; this one is set, so the areas only shape inertia.
  void ApplyMass();

  Settings settings_;
  Settings applied_;
  BodyPlacement placement_;
  Physics2D* physics_ = nullptr;
  int32_t registryIndex_ = -1;
  // Values given before the body exists.
  Vec2 pendingVelocity_;
  float pendingAngularVelocity_ = 0;  // degrees per second
  Vec2 pendingForce_;
  // MovePosition: where to go in the next step, and the velocity to restore after it.
  bool moving_ = false;
  Vec2 moveTarget_;
  Vec2 velocityBeforeMove_;
  bool dying_ = false;        // OnDestroy ran: colliders no longer attach here
  ReceiverList2D receivers_;  // of this body's object, for notices of colliders on children
  bool reportedMissingSystem_ = false;
  // Fields ran since the step last compared settings_ with applied_ (setters apply at once).
  bool fieldsVisited_ = true;
};

}  // namespace engine
