#include "engine/physics2d/Collider2D.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Trig.h"
#include "engine/physics2d/Box2DConvert.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace engine {

Collider2D::Collider2D(Shape shape) : shape_(shape) {}

Collider2D::~Collider2D() {
  // Only a component torn down without OnDisable is still in the world here.
  // Its exit notices name a component that is going: they are dropped, not delivered.
  if (registryIndex_ >= 0) physics_->RemoveCollider(*this);
}

void Collider2D::SetTrigger(bool trigger) {
  settings_.isTrigger = trigger;
  SettingsChanged();
}

void Collider2D::SetOffset(Vec2 offset) {
  settings_.offset = offset;
  SettingsChanged();
}

void Collider2D::SetMaterial(const PhysicsMaterial2D& material) {
  settings_.material = material;
  SettingsChanged();
}

void Collider2D::SettingsChanged() {
  if (!fixture_ || settings_ == applied_) return;
  physics_->ApplyColliderSettings(*this);
  physics_->Deliver();  // a trigger switch ends the collider's contacts
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  return fixture_ ? attached_ : FindRigidbody();
}

void Collider2D::Fields(FieldVisitor& v) {
  fieldsVisited_ = true;
  v("isTrigger", settings_.isTrigger);
  v("offset", settings_.offset);
  v("material", settings_.material);
}

void Collider2D::OnEnable() {
  Physics2D* physics = engine().GetSystem<Physics2D>();
  if (!physics) {
    if (!reportedMissingSystem_)
      Log::Error(TypeName() + " on '" + gameObject().name +
                 "' does nothing: the engine has no Physics2D system.");
    reportedMissingSystem_ = true;
    return;
  }
  physics->AddCollider(*this);
  physics->Deliver();  // making its body may have moved colliders off static bodies
}

void Collider2D::OnDisable() {
  if (registryIndex_ < 0) return;
  physics_->RemoveCollider(*this);
  physics_->Deliver();
}

void Collider2D::OnDestroy() {
  if (registryIndex_ < 0) return;
  physics_->RemoveCollider(*this);
  physics_->Deliver();
}

Rigidbody2D* Collider2D::FindRigidbody() const {
  for (Transform* t = &transform(); t; t = t->parent()) {
    Rigidbody2D* rigidbody = t->gameObject().GetComponent<Rigidbody2D>();
    if (rigidbody && !rigidbody->dying_) return rigidbody;
  }
  return nullptr;
}

bool Collider2D::RefreshPlacement() {
  const Placement placement = ComputePlacement();
  const Transform& own = transform();
  placementSeen_.Take(own);
  if (placement == placement_) return false;
  placement_ = placement;
  return true;
}

Collider2D::Placement Collider2D::ComputePlacement() const {
  Placement p;
  const Transform& own = transform();
  const Vec3 scale = own.lossyScale();
  p.scale = scale.XY();
  if (!attached_ || &attached_->transform() == &own) return p;
  // On a child of the body's object: the pose relative to the body, in the body's frame.
  const Transform& bodyTransform = attached_->transform();
  const float bodyAngle = box2d::ZAngle(bodyTransform.rotation());
  const Vec2 d = (own.position() - bodyTransform.position()).XY();
  const float c = Cos(-bodyAngle);
  const float s = Sin(-bodyAngle);
  p.position = {c * d.x - s * d.y, s * d.x + c * d.y};
  p.angle = box2d::ZAngle(own.rotation()) - bodyAngle;
  return p;
}

}  // namespace engine
