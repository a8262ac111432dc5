#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics2d/ContactReceiver2D.h"

namespace engine {
class Collider2D;
}

// Relays the trigger notices of its object's colliders to subscribers, and when it starts limits
// which layers its object's layer collides with.
class Collider2DTrigger : public engine::Component, public engine::ContactReceiver2D {
 public:
  using Listener = std::function<void(engine::Collider2D&)>;

  // Bit n set: layer n keeps colliding with this object's layer. Every other layer stops
  // colliding with it, world-wide and for good (the physics world's layer table). Empty by
  // default: the layer then collides with nothing, itself included.
  int32_t triggerMask = 0;

  // `key` identifies a subscription for its removal.
  void AddTriggerEnterListener(const void* key, Listener listener) {
    onTriggerEnterEvent.Add(key, std::move(listener));
  }
  void RemoveTriggerEnterListener(const void* key) { onTriggerEnterEvent.Remove(key); }
  void AddTriggerStayListener(const void* key, Listener listener) {
    onTriggerStayEvent.Add(key, std::move(listener));
  }
  void RemoveTriggerStayListener(const void* key) { onTriggerStayEvent.Remove(key); }
  void AddTriggerExitListener(const void* key, Listener listener) {
    onTriggerExitEvent.Add(key, std::move(listener));
  }
  void RemoveTriggerExitListener(const void* key) { onTriggerExitEvent.Remove(key); }

  void OnTriggerEnter2D(engine::Collider2D& other) override { onTriggerEnterEvent.Raise(other); }
  void OnTriggerStay2D(engine::Collider2D& other) override { onTriggerStayEvent.Raise(other); }
  void OnTriggerExit2D(engine::Collider2D& other) override { onTriggerExitEvent.Raise(other); }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  engine::Event<engine::Collider2D&> onTriggerEnterEvent;
  engine::Event<engine::Collider2D&> onTriggerStayEvent;
  engine::Event<engine::Collider2D&> onTriggerExitEvent;
};
