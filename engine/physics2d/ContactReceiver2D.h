#pragma once

namespace engine {

class Collider2D;
struct Collision2D;

// Implemented by components that want 2D contact notices. Notices go to every component of the
// collider's object (and of its body's object, when that is another one), switched on or not,
// after the physics step that found them. Enter comes in the step the contact begins, Stay in
// every later step while it lasts, Exit in the step it ends, or at once when a collider is
// switched off, its object hidden or destroyed. Switching colliders off, hiding or destroying
// objects from inside a notice is safe.
class ContactReceiver2D {
 public:
  virtual ~ContactReceiver2D() = default;

  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
};

}  // namespace engine
