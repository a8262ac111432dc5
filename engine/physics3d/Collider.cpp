#include "engine/physics3d/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"

namespace engine {

Collider::~Collider() {
  if (registryIndex_ >= 0) physics_->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  return gameObject().GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
  // Without a Physics3D system colliders are inert: only the toolkit's zones need one.
  if (Physics3D* physics = engine().GetSystem<Physics3D>()) physics->Add(*this);
}

void Collider::OnDisable() {
  if (registryIndex_ >= 0) physics_->Remove(*this);
}

}  // namespace engine
