#pragma once

#include <cstdint>

#include "engine/core/HandleTable.h"

namespace engine {

namespace detail {
// The running engine's handle table, one per thread so two engines run side by side. Read
// inline: every handle read goes through it.
extern constinit thread_local HandleTable* currentHandles;
}  // namespace detail

// Base of everything a weak handle (Ref) can point at: scene objects and components.
// Each object owns a slot in the handle table of the engine it was made in; the slot's generation
// changes when the object is retired, so a stale handle is detected rather than dereferenced.
// Objects are created and destroyed on their engine's thread only, with that engine running.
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

  // Looks up a live object of this thread's engine by handle; nullptr for a stale or empty
  // handle, or with no engine running.
  static Object* Resolve(uint32_t slot, uint32_t generation) {
    const HandleTable* table = detail::currentHandles;
    return table ? table->Resolve(slot, generation) : nullptr;
  }

 protected:
  // Makes every handle to this object read as null. Called once, by the engine, when the object
  // is really destroyed (at the end of the frame, not when destruction is asked for).
  void Retire();

 private:
  HandleTable* table_;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  bool alive_ = true;
};

}  // namespace engine
