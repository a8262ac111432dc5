#pragma once

#include <cstdint>

namespace engine {

// Base of everything a weak handle (Ref) can point at: scene objects and components.
// Each object owns a slot in one process-wide handle table; the slot's generation changes when
// the object is retired, so a stale handle is detected rather than dereferenced.
// Objects are created and destroyed on the main thread only.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t HandleSlot() const { return slot_; }
  uint32_t HandleGeneration() const { return generation_; }

  // True until the object is retired (destroyed); handles read as null from then on.
  bool IsAlive() const { return alive_; }

  // Looks up a live object by handle; nullptr for a stale or empty handle.
  static Object* Resolve(uint32_t slot, uint32_t generation);

 protected:
  // Makes every handle to this object read as null. Called once, by the engine, when the object
  // is really destroyed (at the end of the frame, not when destruction is asked for).
  void Retire();

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  bool alive_ = true;
};

}  // namespace engine
