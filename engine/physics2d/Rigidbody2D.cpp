/*
 * Wraps one Box2D body as a component whose settings outlive it. Setters record a value in
 * settings_ and, if the body exists, push it through ApplySettings, which notes in applied_ what
 * the body last received. Until there is a body, velocities and forces collect in pending fields
 * and reads fall back to those or to the transform. OnEnable obtains the body, OnDisable only
 * switches it off and OnDestroy gives it up. Calls here that can end contacts are followed by
 * Physics2D::Deliver, so exit notices go out after the change is complete.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics2d/Box2DConvert.h"
#include "engine/physics2d/Physics2D.h"

namespace engine {

using box2d::FromB2;
using box2d::ToB2;

namespace {

constexpr float kMinMass = 0.0001f;

// A value outside the enum also ends up as a dynamic body.
b2BodyType ToB2(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    case RigidbodyType2D::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

}  // namespace

Rigidbody2D::Rigidbody2D() = default;
Rigidbody2D::~Rigidbody2D() {
  // Only a component torn down without OnDestroy still has its body here.
  // Its exit notices name a component that is going: they are dropped, not delivered.
  if (placement_.body) physics_->DestroyBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  settings_.type = type;
  if (placement_.body) {
    ApplySettings();
    physics_->Deliver();  // a type change ends the body's contacts
  }
}

Vec2 Rigidbody2D::velocity() const {
  return placement_.body ? FromB2(placement_.body->GetLinearVelocity()) : pendingVelocity_;
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
  if (placement_.body)
    placement_.body->SetLinearVelocity(ToB2(velocity));
  else
    pendingVelocity_ = velocity;
}

// Box2D works in radians, while the pending value is already in degrees and is returned
// unconverted.
float Rigidbody2D::angularVelocity() const {
  return placement_.body ? placement_.body->GetAngularVelocity() * box2d::kDegreesPerRadian
                         : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (placement_.body)
    placement_.body->SetAngularVelocity(degreesPerSecond / box2d::kDegreesPerRadian);
  else
    pendingAngularVelocity_ = degreesPerSecond;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (settings_.type != RigidbodyType2D::Dynamic) return;
  if (!placement_.body) {
    // With no body to do it, the impulse is turned into velocity here: 6 on a mass of 2 adds 3
    // units per second. The floor on the mass prevents division by zero, since Fields can store a
    // mass that SetMass would have raised.
    if (mode == ForceMode2D::Impulse)
      pendingVelocity_ += force / std::max(settings_.mass, kMinMass);
    else
      pendingForce_ += force;
    return;
  }
  // Body settings made since the last step (the mass above all) count for this force.
  if (!(settings_ == applied_)) ApplySettings();
  // An impulse changes the velocity at once, while a force acts over the coming step. Passing true
  // wakes a sleeping body, which would otherwise ignore both.
  if (mode == ForceMode2D::Impulse)
    placement_.body->ApplyLinearImpulseToCenter(ToB2(force), true);
  else
    placement_.body->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::SetMass(float mass) {
  settings_.mass = std::max(mass, kMinMass);
  if (placement_.body) ApplySettings();
}

void Rigidbody2D::SetDrag(float drag) {
  settings_.drag = std::max(drag, 0.0f);
  if (placement_.body) ApplySettings();
}

void Rigidbody2D::SetAngularDrag(float drag) {
  settings_.angularDrag = std::max(drag, 0.0f);
  if (placement_.body) ApplySettings();
}

void Rigidbody2D::SetGravityScale(float scale) {
  settings_.gravityScale = scale;
  if (placement_.body) ApplySettings();
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  settings_.freezeRotation = freeze;
  if (placement_.body) ApplySettings();
}

void Rigidbody2D::SetBullet(bool bullet) {
  settings_.bullet = bullet;
  if (placement_.body) ApplySettings();
}

// The body's own position wins, so a transform moved by code shows here only once a step has
// carried it over.
Vec2 Rigidbody2D::position() const {
  return placement_.body ? FromB2(placement_.body->GetPosition()) : transform().position().XY();
}

float Rigidbody2D::rotation() const {
  const float radians =
      placement_.body ? placement_.body->GetAngle() : box2d::ZAngle(transform().rotation());
  return radians * box2d::kDegreesPerRadian;
}

// Only records the target: position() is unchanged by this call, and a later call replaces an
// earlier target.
void Rigidbody2D::MovePosition(Vec2 target) {
  moving_ = true;
  moveTarget_ = target;
}

// Values written here bypass the setters, so they are neither clamped nor sent to the body. The
// comparison of settings_ with applied_ in AddForce catches such changes.
void Rigidbody2D::Fields(FieldVisitor& v) {
  fieldsVisited_ = true;
  v("bodyType", settings_.type);
  v("mass", settings_.mass);
  v("drag", settings_.drag);
  v("angularDrag", settings_.angularDrag);
  v("gravityScale", settings_.gravityScale);
  v("freezeRotation", settings_.freezeRotation);
  v("bullet", settings_.bullet);
}

void Rigidbody2D::OnEnable() {
  if (!EnsureBody()) return;
  b2Body& body = *placement_.body;
  if (!body.IsEnabled()) {
    // Shown again, perhaps elsewhere: start from where the transform is now, not sweep from
    // the old place.
    physics_->PlaceFromTransform(placement_);
    // Must follow the placement, because enabling enters the fixtures into collision detection at
    // the body's current position.
    body.SetEnabled(true);
  }
  // Needed even if the body was already enabled, as EnsureBody may have ended contacts while
  // creating it.
  physics_->Deliver();
}

void Rigidbody2D::OnDisable() {
  if (!placement_.body) return;
  placement_.body->SetEnabled(false);  // ends the body's contacts
  physics_->Deliver();
}

void Rigidbody2D::OnDestroy() {
  // Set first so that EnsureBody cannot make a new body if a notice handler run by Deliver leads
  // back to it.
  dying_ = true;
  if (!placement_.body) return;
  Physics2D& physics = *physics_;
  physics.DestroyBody(*this);
  physics.Deliver();
}

bool Rigidbody2D::EnsureBody() {
  if (placement_.body) return true;
  if (dying_) return false;
  Physics2D* physics = engine().GetSystem<Physics2D>();
  if (!physics) {
    // Each enabling tries again, so the flag keeps the log to one error per component.
    if (!reportedMissingSystem_)
      Log::Error("Rigidbody2D on '" + gameObject().name +
                 "' does nothing: the engine has no Physics2D system.");
    reportedMissingSystem_ = true;
    return false;
  }
  physics->CreateBody(*this);  // may take colliders over from static bodies, ending contacts
  return true;
}

// Requires a body. The mass goes last because changing the type or fixed rotation makes Box2D
// recompute it from the fixtures, which would overwrite the configured value.
void Rigidbody2D::ApplySettings() {
  b2Body& body = *placement_.body;
  const Settings& want = settings_;
  if (want.type != applied_.type) body.SetType(ToB2(want.type));  // ends its contacts
  body.SetLinearDamping(want.drag);
  body.SetAngularDamping(want.angularDrag);
  body.SetGravityScale(want.gravityScale);
  body.SetBullet(want.bullet);
  if (want.freezeRotation != body.IsFixedRotation()) body.SetFixedRotation(want.freezeRotation);
  applied_ = want;
  ApplyMass();
}

void Rigidbody2D::ApplyMass() {
  b2Body* body = placement_.body;
  if (!body || body->GetType() != b2_dynamicBody) return;
  // Starts again from the fixtures' own mass, centre and inertia, so repeated calls do not
  // compound the scaling below.
  body->ResetMassData();
  b2MassData data;
  body->GetMassData(&data);
  // If the fixtures give mass 2 and inertia 3 and the setting is 10, the inertia is scaled by 5 to
  // 15 and the centre of mass stays put.
  const float mass = std::max(settings_.mass, kMinMass);
  // Inertia about the origin scales with the mass when the mass is spread the same way.
  if (data.mass > 0) data.I *= mass / data.mass;
  data.mass = mass;
  body->SetMassData(&data);
}

}  // namespace engine
