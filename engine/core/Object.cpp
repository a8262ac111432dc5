/*
 * Ties each object to a slot in the handle table that is current on its thread. Construction takes
 * a slot and records its generation; retiring bumps that generation, so older handles stop
 * matching. A table must be made current before objects are constructed.
 */
#include "engine/core/Object.h"

#include "engine/core/EngineError.h"
#include "engine/core/HandleTable.h"

namespace engine {

namespace detail {

constinit thread_local HandleTable* currentHandles = nullptr;

}  // namespace detail

namespace {

using detail::currentHandles;

}  // namespace

HandleTable* HandleTable::Current() {
  return currentHandles;
}

HandleTable* HandleTable::MakeCurrent(HandleTable* table) {
  HandleTable* before = currentHandles;
  currentHandles = table;
  return before;
}

uint32_t HandleTable::Add(Object* object) {
  uint32_t slot = freeHead_;
  // Slot 0 marks the end of the free list, so it is never handed out from there.
  if (slot != 0) {
    freeHead_ = slots_[slot].nextFree;
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].object = object;
  return slot;
}

void HandleTable::Remove(uint32_t slot) {
  Slot& s = slots_[slot];
  s.object = nullptr;
  ++s.generation;
  s.nextFree = freeHead_;
  freeHead_ = slot;
}

Object::Object() : table_(currentHandles) {
  if (!table_) throw EngineError("no engine is running on this thread");
  slot_ = table_->Add(this);
  generation_ = table_->generation(slot_);
}

Object::~Object() {
  Retire();
}

void Object::Retire() {
  // Lets the destructor run after an explicit Retire without freeing the slot twice.
  if (!alive_) return;
  alive_ = false;
  table_->Remove(slot_);
}

}  // namespace engine
