#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};

// Slot 0 is never used, so a zero handle is the null handle.
struct HandleTable {
  std::vector<Slot> slots{Slot{}};
  uint32_t freeHead = 0;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

Object::Object() {
  HandleTable& table = Table();
  if (table.freeHead != 0) {
    slot_ = table.freeHead;
    table.freeHead = table.slots[slot_].nextFree;
  } else {
    slot_ = static_cast<uint32_t>(table.slots.size());
    table.slots.emplace_back();
  }
  Slot& slot = table.slots[slot_];
  slot.object = this;
  generation_ = slot.generation;
}

Object::~Object() {
  Retire();
}

void Object::Retire() {
  if (!alive_) return;
  alive_ = false;
  HandleTable& table = Table();
  Slot& slot = table.slots[slot_];
  slot.object = nullptr;
  ++slot.generation;
  slot.nextFree = table.freeHead;
  table.freeHead = slot_;
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
  const HandleTable& table = Table();
  if (slot == 0 || slot >= table.slots.size()) return nullptr;
  const Slot& s = table.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

}  // namespace engine
