#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Object;

// One engine's slots for weak handles: a handle is a slot number and the generation the slot had
// when the object took it. Retiring an object bumps the generation, so a stale handle is
// detected rather than dereferenced. Slot 0 is never used, so a zero handle is the null handle.
// Used by the engine's own thread only.
class HandleTable {
 public:
  HandleTable() = default;
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // The table of the engine running on this thread, or nullptr.
  static HandleTable* Current();
  // Makes `table` this thread's (an engine does, as it starts and ends); returns the one before.
  static HandleTable* MakeCurrent(HandleTable* table);

  // Takes a free slot for `object`; its generation is generation(slot).
  uint32_t Add(Object* object);
  void Remove(uint32_t slot);
  uint32_t generation(uint32_t slot) const { return slots_[slot].generation; }

  Object* Resolve(uint32_t slot, uint32_t generation) const {
    if (slot == 0 || slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    return s.generation == generation ? s.object : nullptr;
  }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
  };
  std::vector<Slot> slots_{Slot{}};
  uint32_t freeHead_ = 0;
};

}  // namespace engine
