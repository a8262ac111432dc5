#pragma once

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace DIvade {

// Told by PassColliderEvents of a 3D trigger contact that began on another object.
class IPassTriggerEvent {
 public:
  virtual ~IPassTriggerEvent() = default;
  // `passObj` is the forwarding object, `other` the other collider of the contact.
  virtual void OnEnterTrigger(engine::GameObject& passObj, engine::Collider& other) = 0;
};

}  // namespace DIvade
